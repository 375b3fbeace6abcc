// cmatBlur.h -- a material whose output texture is a trailing, blurred copy of its render target
#pragma once
#include "graphics/cMaterial.h"

// Local textures "rt" (render target), "input" (readable copy of it) and "output" (what the material
// shows), all width x height. Each update blends 1/32 of the new frame into the accumulated picture
// and blurs it with a 1-2-1 filter across and down.
class cmatBlur : public cMaterial
{
  public:
    cmatBlur(int32_t width, int32_t height);
    ~cmatBlur() override;

    // Steps of more than 0.02 s count as 0.02 s.
    void Update(float dt) override;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    const uint8_t* GetScratch() const { return mScratch; }

    // One blend-and-blur step on 32-bit pixels (bytes 0..2 colour, 3 alpha); rows of pitch bytes.
    // scratch (width x height x 4, packed) carries the accumulated picture from one step to the next.
    static void Filter(const uint8_t* input, int32_t inputPitch, uint8_t* output, int32_t outputPitch,
                       uint8_t* scratch, int32_t width, int32_t height);

  private:
    int32_t mWidth;
    int32_t mHeight;
    uint8_t* mScratch = nullptr;
};
