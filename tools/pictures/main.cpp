// main.cpp -- scales a captured frame down to a README picture: pictures IN.png OUT.png WIDTH
#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// A width outside 16 .. the frame's keeps the frame's: the README never shows a blown-up frame.
constexpr int kMinWidth = 16;
// Six bits a channel: the eye does not miss the last two on a scaled frame, and the pictures
// compress to about half.
constexpr unsigned kKeptBits = 6;

unsigned char Quantise(unsigned char value)
{
    constexpr unsigned step = 1u << (8 - kKeptBits);
    const unsigned rounded = (unsigned(value) + step / 2) & ~(step - 1);
    return (unsigned char)(rounded > 255 ? 256 - step : rounded);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s IN.png OUT.png WIDTH\n", argv[0]);
        return 2;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* frame = stbi_load(argv[1], &width, &height, &channels, 3);
    if (!frame)
    {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    int outWidth = std::atoi(argv[3]);
    if (outWidth < kMinWidth || outWidth > width)
        outWidth = width;
    const int outHeight = int((long long)height * outWidth / width);
    // Captures are opaque: the picture drops the alpha channel, which also keeps it small.
    std::vector<unsigned char> picture(size_t(outWidth) * size_t(outHeight) * 3);
    const bool scaled =
        stbir_resize_uint8(frame, width, height, 0, picture.data(), outWidth, outHeight, 0, 3) != 0;
    stbi_image_free(frame);
    for (unsigned char& value : picture)
        value = Quantise(value);
    stbi_write_png_compression_level = 9;
    if (!scaled || !stbi_write_png(argv[2], outWidth, outHeight, 3, picture.data(), outWidth * 3))
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
