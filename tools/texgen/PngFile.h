// PngFile.h -- writes 8-bit RGB and RGBA pictures as PNG files, compressed with zlib
#pragma once

#include <string>

namespace texgen
{

// Writes a w x h picture of 3 (RGB) or 4 (RGBA) channels, rows top first; false on an I/O failure.
// Each row takes the filter that leaves it the smallest, as common encoders choose.
bool WritePngFile(const std::string& path, int w, int h, int channels, const unsigned char* pixels);

} // namespace texgen
