// ColorFunctions.h -- blends and adjustments of cColor values shared by models, widgets and entities
#pragma once
#include "kernel/cColor.h"
#include <cstdint>

// Per-channel blend, alpha included: w = trunc(clamp(t, 0, 1) x 255), each channel
// (a x w + b x (255 - w)) >> 8. t = 1 gives about a, t = 0 about b (255 comes out as 254).
cColor LerpColor(cColor a, cColor b, float t);

// Alpha := alpha x factor >> 8, 255 once the product reaches 65536; red, green and blue kept.
cColor ScaleColorAlpha(cColor color, int32_t factor);

// Adds a signed amount to red, green and blue, each clamped to 0..255; alpha kept.
cColor AddColorBrightness(cColor color, int32_t amount);

// Each channel, alpha included, (a x b) >> 8.
cColor ModulateColor(cColor a, cColor b);
