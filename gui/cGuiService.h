// cGuiService.h -- the root GUI layer and the console view as the application shell drives them
#pragma once
#include <cstdint>
#include <memory>

#include "kernel/cTarq.h"

class cConsoleView;
class cInterface;

// The program hands cGuiService::Make to cTarq::SetServices as its root-interface factory. Owns the
// root GUI layer (gInterface) and the console view from Create to Destroy.
class cGuiService : public cTarq::cInterfaceService
{
  public:
    static std::unique_ptr<cTarq::cInterfaceService> Make();

    cGuiService();
    ~cGuiService() override;

    cModule* GetModule() override;
    // The layer's Init at the renderer's virtual width (1600 without a renderer), then the console
    // view on the history, added as a top-level widget.
    void Create(cConsoleLog* history) override;
    // The console view taken out and deleted, then the layer's Shutdown.
    void Destroy() override;
    void SetMouseRange(int32_t width, int32_t height) override;
    // The GUI screen is width x height units; the height stays 1200.
    void SetOrtho(float width, float height) override;
    void AcquireKeyboard() override;
    void SetMousePixel(int16_t x, int16_t y) override;
    void OnMouseDown(int32_t button) override;
    void OnMouseUp(int32_t button) override;
    void OnMouseWheel(int16_t delta) override;
    void OnChar(int32_t character) override;

    cInterface* GetInterface() const { return mInterface.get(); }
    cConsoleView* GetConsoleView() const { return mConsoleView; }

  private:
    std::unique_ptr<cInterface> mInterface;
    cConsoleView* mConsoleView = nullptr;
};
