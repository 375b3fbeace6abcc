// PictureDecoder.h -- PNG and JPEG pictures decoded to RGBA with a bound on what the decoder may take
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture
{
// Width and height from the picture's header, without decoding it; false when it is neither a PNG
// nor a JPEG that can be read. Pictures come as bytes the files layer read: the decoder opens no file.
bool ReadSize(const uint8_t* bytes, size_t size, int& width, int& height);

// The pixels as RGBA rows, or null when the picture cannot be decoded. No buffer the decoder asks for
// may be larger than a few times the pixels the header announces, so a damaged stream that would
// decode without end fails instead. Free the pixels with FreePixels.
uint8_t* Decode(const uint8_t* bytes, size_t size, int& width, int& height);
void FreePixels(uint8_t* pixels);
} // namespace picture
