// cmatRenderTarget.cpp -- a material that reads its render target back into a CPU-readable texture each frame
#include "graphics/cmatRenderTarget.h"
#include "graphics/cRenderer.h"
#include "graphics/cTexture.h"
#include "platform/Device.h"

// Copies a render target's pixels through the device into a texture the CPU can lock, preparing
// either texture on first use; Update runs this on the material's own pair before the base update,
// and other code can call the static copy directly.
bool cmatRenderTarget::CopyRenderTarget(cTexture* renderTarget, cTexture* readable)
{
    cRenderer* renderer = cRenderer::GetInstance();
    platform::Device* device = renderer ? renderer->GetDevice() : nullptr;
    if (!device || !renderTarget || !readable)
        return false;
    if (!renderTarget->IsPrepared())
        renderTarget->Prepare();
    if (!readable->IsPrepared())
        readable->Prepare();
    platform::Surface* source = renderTarget->GetSurface();
    platform::Surface* dest = readable->GetSurface();
    const bool copied = source && dest && device->GetRenderTargetData(source, dest) == platform::Result::Ok;
    // GetSurface added a reference to each surface, so both are released on their own, even when
    // the other is null or the copy failed.
    if (source)
        source->Release();
    if (dest)
        dest->Release();
    return copied;
}

void cmatRenderTarget::Update(float dt)
{
    if (GetLocalTextures().Count() > 0)
        CopyRenderTarget(FindLocalTexture("rt"), FindLocalTexture("input"));
    cMaterial::Update(dt);
}
