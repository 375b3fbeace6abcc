// IntegrityValue.cpp -- the keyed digest that seals a saved profile against hand edits
#include "game/IntegrityValue.h"

namespace
{
// Hashes a byte string under a 128-bit key and spells the result as letters. SipHash24 feeds whole
// 8-byte words, then one closing block, through Compress; the order of the steps determines the
// digest.
uint64_t Rotate(uint64_t x, int b)
{
    // b must stay within 1 to 63, since 0 would shift right by 64, which is undefined.
    return (x << b) | (x >> (64 - b));
}

struct cSipState
{
    uint64_t v0, v1, v2, v3;

    void Round()
    {
        v0 += v1;
        v1 = Rotate(v1, 13);
        v1 ^= v0;
        v0 = Rotate(v0, 32);
        v2 += v3;
        v3 = Rotate(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = Rotate(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = Rotate(v1, 17);
        v1 ^= v2;
        v2 = Rotate(v2, 32);
    }

    void Compress(uint64_t m)
    {
        v3 ^= m;
        Round();
        Round();
        v0 ^= m;
    }
};

// Eight bytes as a little-endian word.
uint64_t Word(const unsigned char* p, size_t n)
{
    uint64_t m = 0;
    for (size_t i = 0; i < n; ++i)
        m |= uint64_t(p[i]) << (8 * i);
    return m;
}
} // namespace

uint64_t SipHash24(uint64_t k0, uint64_t k1, std::string_view bytes)
{
    cSipState s{k0 ^ 0x736f6d6570736575ull, k1 ^ 0x646f72616e646f6dull, k0 ^ 0x6c7967656e657261ull,
                k1 ^ 0x7465646279746573ull};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Rounded down to a multiple of 8: 13 bytes give 8 and leave 5. At most 7 are left, so the
    // closing block's top byte is free for the length.
    const size_t whole = bytes.size() / 8 * 8;
    for (size_t i = 0; i < whole; i += 8)
        s.Compress(Word(p + i, 8));
    // The last block: the remaining bytes and the length's low byte on top.
    s.Compress(Word(p + whole, bytes.size() - whole) | (uint64_t(bytes.size() & 0xff) << 56));
    s.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        s.Round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

cString DigestLetters(uint64_t digest)
{
    char letters[17];
    // The shift runs from 60 down to 0, so a digest of 0x1F ends in "BP" after fourteen "A"s.
    for (int i = 0; i < 16; ++i)
        letters[i] = char('A' + ((digest >> (60 - 4 * i)) & 0xf));
    letters[16] = 0;
    return cString(letters);
}
