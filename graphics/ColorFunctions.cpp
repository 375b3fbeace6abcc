// ColorFunctions.cpp -- blends and adjustments of cColor values shared by models, widgets and entities
#include "graphics/ColorFunctions.h"

// Works on packed colours one 8-bit channel at a time: each function splits its arguments into
// channels, computes in wider integers and packs a new value, keeping no state. Weighted products
// are divided by 256 with a shift.
cColor LerpColor(cColor a, cColor b, float t)
{
    if (!(t > 0.0f))
        t = 0.0f; // also catches NaN
    if (t > 1.0f)
        t = 1.0f;
    const uint32_t w = uint32_t(t * 255.0f);
    const uint32_t v = 255 - w;
    return MakeColor((ColorAlpha(a) * w + ColorAlpha(b) * v) >> 8, (ColorRed(a) * w + ColorRed(b) * v) >> 8,
                     (ColorGreen(a) * w + ColorGreen(b) * v) >> 8,
                     (ColorBlue(a) * w + ColorBlue(b) * v) >> 8);
}

cColor ScaleColorAlpha(cColor color, int32_t factor)
{
    if (factor < 0)
        factor = 0;
    const int64_t product = int64_t(ColorAlpha(color)) * factor;
    // Tested in 64 bits before narrowing, so a large factor saturates: alpha 128 with factor 512
    // reaches 65536 and gives 255; factor 256 leaves it at 128.
    const uint32_t alpha = product >= 65536 ? 255u : uint32_t(product >> 8);
    return (color & 0x00FFFFFFu) | (alpha << 24);
}

cColor AddColorBrightness(cColor color, int32_t amount)
{
    auto shift = [amount](uint32_t channel) -> uint32_t
    {
        // Widened so that an extreme amount cannot overflow the sum.
        int64_t v = int64_t(channel) + amount;
        return uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    };
    return MakeColor(ColorAlpha(color), shift(ColorRed(color)), shift(ColorGreen(color)),
                     shift(ColorBlue(color)));
}

cColor ModulateColor(cColor a, cColor b)
{
    // White darkens slightly: 128 x 255 >> 8 is 127.
    return MakeColor((ColorAlpha(a) * ColorAlpha(b)) >> 8, (ColorRed(a) * ColorRed(b)) >> 8,
                     (ColorGreen(a) * ColorGreen(b)) >> 8, (ColorBlue(a) * ColorBlue(b)) >> 8);
}
