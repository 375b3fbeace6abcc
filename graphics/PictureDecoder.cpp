// PictureDecoder.cpp -- the system picture decoder compiled here, limited to PNG and JPEG and to a budget
#include "graphics/PictureDecoder.h"

#include <cstdlib>

namespace
{
// The largest single buffer the decoder may ask for during the current decode; 0 outside one.
thread_local size_t gBudget = 0;

void* BoundedMalloc(size_t size)
{
    return size <= gBudget ? std::malloc(size) : nullptr;
}

void* BoundedRealloc(void* pointer, size_t size)
{
    return size <= gBudget ? std::realloc(pointer, size) : nullptr;
}
} // namespace

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
// Files are read by the files layer, which refuses what is not a regular file; the decoder opens none.
#define STBI_NO_STDIO
#define STBI_MALLOC(size) BoundedMalloc(size)
#define STBI_REALLOC(pointer, size) BoundedRealloc(pointer, size)
#define STBI_FREE(pointer) std::free(pointer)
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace
{
// Room for the largest form of the pixels (16-bit RGBA rows, a JPEG's coefficient blocks) with some to
// spare: a real picture never needs one buffer larger than this.
size_t BudgetFor(int width, int height)
{
    return 16 * (size_t(width) + 16) * (size_t(height) + 16) + (size_t(1) << 20);
}

// Decodes within the budget of the size the header announced.
template <typename Load> uint8_t* DecodeWithin(int width, int height, Load load)
{
    gBudget = BudgetFor(width, height);
    uint8_t* pixels = load();
    gBudget = 0;
    return pixels;
}
} // namespace

namespace picture
{
bool ReadSize(const uint8_t* bytes, size_t size, int& width, int& height)
{
    int channels = 0;
    gBudget = size_t(1) << 20;
    const bool read = size > 0 && size <= size_t(INT32_MAX) &&
                      stbi_info_from_memory(bytes, int(size), &width, &height, &channels) != 0;
    gBudget = 0;
    return read;
}

uint8_t* Decode(const uint8_t* bytes, size_t size, int& width, int& height)
{
    if (!ReadSize(bytes, size, width, height))
        return nullptr;
    return DecodeWithin(width, height,
                        [&]
                        {
                            int channels = 0;
                            return stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4);
                        });
}

void FreePixels(uint8_t* pixels)
{
    stbi_image_free(pixels);
}
} // namespace picture
