// cmatBlur.cpp -- a material whose output texture is a trailing, blurred copy of its render target
#include "graphics/cmatBlur.h"
#include "graphics/cTexture.h"
#include "graphics/cmatRenderTarget.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

cmatBlur::cmatBlur(int32_t width, int32_t height)
    : mWidth(width > 0 ? width : 0), mHeight(height > 0 ? height : 0)
{
    const size_t bytes = size_t(mWidth) * size_t(mHeight) * 4;
    if (bytes)
        mScratch = static_cast<uint8_t*>(std::calloc(bytes, 1));
}

cmatBlur::~cmatBlur()
{
    std::free(mScratch);
}

namespace
{
// 1/32 of the way from the accumulated value toward the new one, rounded, and at least one step while
// they differ: truncating (new + 31 x old) >> 5 stalls up to 31 below a steady picture, so the trail
// would never reach it.
uint8_t BlendStep(int32_t accumulated, int32_t incoming)
{
    const int32_t d = incoming - accumulated;
    int32_t step = (d >= 0 ? d + 16 : d - 16) / 32;
    if (step == 0 && d != 0)
        step = d > 0 ? 1 : -1;
    return uint8_t(accumulated + step);
}
} // namespace

void cmatBlur::Filter(const uint8_t* input, int32_t inputPitch, uint8_t* output, int32_t outputPitch,
                      uint8_t* scratch, int32_t width, int32_t height)
{
    const int32_t scratchPitch = width * 4;
    auto out = [&](int32_t x, int32_t y) { return output + y * outputPitch + x * 4; };
    auto acc = [&](int32_t x, int32_t y) { return scratch + y * scratchPitch + x * 4; };

    // Blend: the new frame weighs 1/32.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* in = input + y * inputPitch + x * 4;
            for (int32_t c = 0; c < 3; ++c)
                out(x, y)[c] = BlendStep(acc(x, y)[c], in[c]);
            out(x, y)[3] = 255;
        }
    auto keep = [&]
    {
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(acc(0, y), out(0, y), size_t(scratchPitch));
    };
    keep();
    // Across; the outer columns keep the blend.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 1; x + 1 < width; ++x)
            for (int32_t c = 0; c < 3; ++c)
                out(x, y)[c] = uint8_t((acc(x - 1, y)[c] + 2 * acc(x, y)[c] + acc(x + 1, y)[c]) >> 2);
    keep();
    // Down; the outer rows keep the pass before.
    for (int32_t y = 1; y + 1 < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int32_t c = 0; c < 3; ++c)
                out(x, y)[c] = uint8_t((acc(x, y - 1)[c] + 2 * acc(x, y)[c] + acc(x, y + 1)[c]) >> 2);
    keep();
}

void cmatBlur::Update(float dt)
{
    dt = std::min(dt, 0.02f);
    if (GetLocalTextures().Count() > 0 && mScratch)
    {
        cTexture* input = FindLocalTexture("input");
        cTexture* output = FindLocalTexture("output");
        cmatRenderTarget::CopyRenderTarget(FindLocalTexture("rt"), input);
        // Only textures of the scratch image's size can be filtered safely.
        const auto fits = [this](const cTexture* t)
        {
            return t && t->GetWidth() == uint32_t(mWidth) && t->GetHeight() == uint32_t(mHeight) &&
                   t->GetFormat() != kTextureFormatA8;
        };
        if (fits(input) && fits(output) && output->Lock(false))
        {
            if (input->Lock(true))
            {
                Filter(input->GetLockBits(), input->GetLockPitch(), output->GetLockBits(),
                       output->GetLockPitch(), mScratch, mWidth, mHeight);
                input->Unlock();
            }
            output->Unlock();
        }
    }
    cMaterial::Update(dt);
}
