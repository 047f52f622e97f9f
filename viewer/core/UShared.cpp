#include "viewer/core/UShared.h"

namespace tilmo {

std::string ProgramFolder;
std::string LastFileName;

// The row conversions read each block before they write it, so source and
// destination may be the same row.

void SwapNibblesRow(const uint8_t* src, uint8_t* dst, size_t bytes)
{
    constexpr uint64_t kLow = 0x0F0F0F0F0F0F0F0FULL;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t x;
        std::memcpy(&x, src + i, 8);
        x = ((x & kLow) << 4) | ((x >> 4) & kLow);
        std::memcpy(dst + i, &x, 8);
    }
    for (; i < bytes; ++i)
        dst[i] = static_cast<uint8_t>((src[i] << 4) | (src[i] >> 4));
}

void SwapRB24Row(const uint8_t* src, uint8_t* dst, size_t pixels)
{
    // Eight pixels (24 bytes) at a time in three 64-bit registers a, b, c.
    // Pixel 2 straddles a and b, pixel 5 straddles b and c.
    auto m = [](std::initializer_list<int> bytes) {
        uint64_t mask = 0;
        for (int i : bytes)
            mask |= uint64_t{0xFF} << (8 * i);
        return mask;
    };
    const uint64_t aKeep = m({1, 4, 7}), aDown = m({0, 3}), aUp = m({2, 5}), aFromB = m({6});
    const uint64_t bKeep = m({2, 5}), bFromA = m({0}), bDown = m({1, 4}), bUp = m({3, 6}), bFromC = m({7});
    const uint64_t cKeep = m({0, 3, 6}), cFromB = m({1}), cDown = m({2, 5}), cUp = m({4, 7});
    size_t k = 0;
    for (; k + 8 <= pixels; k += 8) {
        uint64_t a, b, c;
        std::memcpy(&a, src + 3 * k, 8);
        std::memcpy(&b, src + 3 * k + 8, 8);
        std::memcpy(&c, src + 3 * k + 16, 8);
        const uint64_t a2 = (a & aKeep) | ((a >> 16) & aDown) | ((a << 16) & aUp) | ((b << 48) & aFromB);
        const uint64_t b2 = (b & bKeep) | ((a >> 48) & bFromA) | ((b >> 16) & bDown) | ((b << 16) & bUp) |
                            ((c << 48) & bFromC);
        const uint64_t c2 = (c & cKeep) | ((b >> 48) & cFromB) | ((c >> 16) & cDown) | ((c << 16) & cUp);
        std::memcpy(dst + 3 * k, &a2, 8);
        std::memcpy(dst + 3 * k + 8, &b2, 8);
        std::memcpy(dst + 3 * k + 16, &c2, 8);
    }
    for (; k < pixels; ++k) {
        const uint8_t r = src[3 * k], g = src[3 * k + 1], b = src[3 * k + 2];
        dst[3 * k] = b;
        dst[3 * k + 1] = g;
        dst[3 * k + 2] = r;
    }
}

void SwapRB15Row(const uint8_t* src, uint8_t* dst, size_t words)
{
    // Four words at a time in one 64-bit register: after masking, no field
    // crosses into its neighbour's 16 bits.
    constexpr uint64_t kLow = 0x001F001F001F001FULL, kMid = 0x03E003E003E003E0ULL;
    size_t i = 0;
    for (; i + 4 <= words; i += 4) {
        uint64_t x;
        std::memcpy(&x, src + 2 * i, 8);
        x = ((x & kLow) << 10) | (x & kMid) | ((x >> 10) & kLow);
        std::memcpy(dst + 2 * i, &x, 8);
    }
    for (; i < words; ++i) {
        uint16_t w;
        std::memcpy(&w, src + 2 * i, 2);  // little-endian host: the word as stored
        w = SwapRB15(w);
        std::memcpy(dst + 2 * i, &w, 2);
    }
}

}  // namespace tilmo
