// cTarqServices.cpp -- the program's own services behind the shell's interfaces: renderer and GUI layer
#include "kernel/cTarqServices.h"

#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "gui/cGuiService.h"

namespace
{
// The renderer with the game window and its device.
class cStandardRenderer : public cTarq::cRendererService
{
  public:
    // The renderer exists from the moment the service is made, so GetModule can be used before
    // Create has made a window or device.
    cStandardRenderer() : mRenderer(new cRenderer()) {}
    // The module handed out by GetModule dies here, so a pointer taken from it must not be used
    // after the service is gone.
    ~cStandardRenderer() override { delete mRenderer; }

    cModule* GetModule() override { return mRenderer; }

    void Create(const cString& title, int32_t width, int32_t height, bool windowed) override
    {
        // InitDevice runs only after CreateDirect3D reports success; otherwise the call ends
        // without a device being initialised.
        if (mRenderer->CreateDirect3D())
            mRenderer->InitDevice(title, width, height, windowed);
    }

    void SetLowDetailTextures(bool on) override
    {
        // With no resource manager the switch is dropped, not kept for later, so a caller has to
        // set it again once one exists.
        if (cResourceManager* resources = mRenderer->GetResourceManager())
            resources->SetLowDetail(on);
    }

    void LoadBrandLogos() override
    {
        if (cResourceManager* resources = mRenderer->GetResourceManager())
            resources->LoadBrandLogos();
    }

    void Destroy() override
    {
        // The reverse of Create: the device goes before the device system it was made from.
        mRenderer->DestroyDevice();
        mRenderer->ShutdownDirect3D();
    }

    bool CheckDevice() override { return mRenderer->CheckDevice(); }
    void RecoverDevice() override { mRenderer->RecoverDevice(); }

    void ResetScreen(const cString& title, int32_t width, int32_t height, bool windowed) override
    {
        mRenderer->ResetScreen(title, width, height, windowed);
    }

    void SetWindowSize(int32_t width, int32_t height) override { mRenderer->SetWindowSize(width, height); }
    bool HoldsBackBuffer() const override { return mRenderer->HasBackBuffer(); }
    float GetVirtualWidth() const override { return float(mRenderer->GetVirtualWidth()); }

    void GetScreenSize(int32_t& width, int32_t& height) const override
    {
        width = mRenderer->GetScreenWidth();
        height = mRenderer->GetScreenHeight();
    }

    void RenderFrame(float dt) override { mRenderer->RenderFrame(dt); }

  private:
    cRenderer* mRenderer; // owned
};
} // namespace

cTarq::cServices StandardTarqServices()
{
    cTarq::cServices services;
    // Each call makes a new service owned by the returned pointer; deleting it through the
    // interface works because the interface's destructor is virtual.
    services.renderer = [] { return std::unique_ptr<cTarq::cRendererService>(new cStandardRenderer); };
    // Stores the function without calling it; the GUI layer is made only when the factory is
    // invoked.
    services.rootInterface = cGuiService::Make;
    return services;
}
