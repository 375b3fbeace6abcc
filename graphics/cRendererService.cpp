// cRendererService.cpp -- the renderer as the application shell drives it
#include "graphics/cRendererService.h"

#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"

namespace
{
// Forwards the application shell's calls to one renderer held by value, which therefore lives
// exactly as long as this object. Create brings up the adapter first and the window and device
// after it. Resource calls reach the manager through the renderer and are dropped while there is
// none. Destroy shuts the renderer down, and the destructor calls it too, so an owner need not.
class cRendererServiceImpl : public cTarq::cRendererService
{
  public:
    ~cRendererServiceImpl() override { Destroy(); }

    cModule* GetModule() override { return &mRenderer; }
    void Create(const cString& title, int32_t width, int32_t height, bool windowed) override
    {
        // InitDevice needs the adapter, so it runs only when that exists. Its result is dropped: a
        // failed start shows only through IsDeviceReady.
        if (mRenderer.CreateDirect3D())
            mRenderer.InitDevice(title, width, height, windowed);
    }
    void SetLowDetailTextures(bool on) override
    {
        // The manager is made by InitDevice, so before that, or after a failed start, the setting
        // is lost.
        if (cResourceManager* manager = mRenderer.GetResourceManager())
            manager->SetLowDetail(on);
    }
    void LoadBrandLogos() override
    {
        if (cResourceManager* manager = mRenderer.GetResourceManager())
            manager->LoadBrandLogos();
    }
    void Destroy() override { mRenderer.ShutdownDirect3D(); }
    bool CheckDevice() override { return mRenderer.CheckDevice(); }
    void RecoverDevice() override { mRenderer.RecoverDevice(); }
    void ResetScreen(const cString& title, int32_t width, int32_t height, bool windowed) override
    {
        mRenderer.ResetScreen(title, width, height, windowed);
    }
    void SetWindowSize(int32_t width, int32_t height) override { mRenderer.SetWindowSize(width, height); }
    // Only a lost device holds the game back; with no device at all there is nothing to lose.
    bool HoldsBackBuffer() const override { return !mRenderer.IsDeviceReady() || mRenderer.HasBackBuffer(); }
    float GetVirtualWidth() const override { return float(mRenderer.GetVirtualWidth()); }
    void GetScreenSize(int32_t& width, int32_t& height) const override
    {
        width = mRenderer.GetScreenWidth();
        height = mRenderer.GetScreenHeight();
    }
    void RenderFrame(float dt) override { mRenderer.RenderFrame(dt); }

  private:
    cRenderer mRenderer;
};
} // namespace

std::unique_ptr<cTarq::cRendererService> MakeRendererService()
{
    return std::make_unique<cRendererServiceImpl>();
}
