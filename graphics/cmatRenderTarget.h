// cmatRenderTarget.h -- a material that reads its render target back into a CPU-readable texture each frame
#pragma once
#include "graphics/cMaterial.h"

class cTexture;

// Works on its local textures "rt" (a render target) and "input" (a system-memory texture of the same
// size and format), found under the material's name, a slash and theirs.
class cmatRenderTarget : public cMaterial
{
  public:
    // Copies "rt" into "input", then the material's own update.
    void Update(float dt) override;

    // Copies a render-target texture into a readable one through the device; false when either is
    // missing or the copy fails.
    static bool CopyRenderTarget(cTexture* renderTarget, cTexture* readable);
};
