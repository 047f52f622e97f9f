#pragma once
// VRAM words and the colours of Tinctor's planes. A colour value holds red in
// bits 0-7, green in 8-15 and blue in 16-23; kNoColor (all 32 bits set) is
// what a read outside a bitmap gives. A VRAM word is 5-5-5 red, green, blue
// with the mask in bit 15, low byte first in memory. Everything here is pure.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tinctor {

constexpr uint32_t kNoColor = 0xFFFFFFFFu;
constexpr uint32_t kWhite = 0x00FFFFFFu;
constexpr uint32_t kBlack = 0;

constexpr uint32_t RGB(uint8_t r, uint8_t g, uint8_t b) { return r | (uint32_t{g} << 8) | (uint32_t{b} << 16); }
constexpr uint8_t Red(uint32_t c) { return static_cast<uint8_t>(c); }
constexpr uint8_t Green(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t Blue(uint32_t c) { return static_cast<uint8_t>(c >> 16); }

// v -> (v shl 3) or (v shr 2): the top bits repeat below the five, so 31 is 255.
inline constexpr std::array<uint8_t, 32> FIVE_TO_EIGHT = [] {
    std::array<uint8_t, 32> t{};
    for (int v = 0; v < 32; ++v)
        t[static_cast<size_t>(v)] = static_cast<uint8_t>((v << 3) | (v >> 2));
    return t;
}();

// x -> the integer nearest to 31x / 255; inverts FIVE_TO_EIGHT.
inline constexpr std::array<uint8_t, 256> EIGHT_TO_FIVE = [] {
    std::array<uint8_t, 256> t{};
    for (int x = 0; x < 256; ++x)
        t[static_cast<size_t>(x)] = static_cast<uint8_t>((31 * x + 127) / 255);
    return t;
}();

struct TWordBytes {
    uint8_t Lo = 0, Hi = 0;
    bool operator==(const TWordBytes&) const = default;
};

struct TColorMask {
    uint32_t Color = 0;
    uint32_t Mask = 0;  // kWhite for a set bit 15, kBlack otherwise
    bool operator==(const TColorMask&) const = default;
};

struct TPixelPair {
    uint32_t P = 0, Q = 0;  // P is the left pixel
    bool operator==(const TPixelPair&) const = default;
};

// Each channel of c through EIGHT_TO_FIVE (kNoColor counts as 255 in every
// channel); bit 15 is set exactly when mask, read as a signed number, is
// above zero, so kNoColor as a mask leaves it clear.
constexpr TWordBytes PackWord(uint32_t c, uint32_t mask)
{
    const uint32_t w = EIGHT_TO_FIVE[c & 255] | (uint32_t{EIGHT_TO_FIVE[(c >> 8) & 255]} << 5) |
                       (uint32_t{EIGHT_TO_FIVE[(c >> 16) & 255]} << 10) |
                       (static_cast<int32_t>(mask) > 0 ? 0x8000u : 0u);
    return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)};
}

constexpr TColorMask UnpackWord(uint8_t lo, uint8_t hi)
{
    const uint32_t w = lo | (uint32_t{hi} << 8);
    return {RGB(FIVE_TO_EIGHT[w & 31], FIVE_TO_EIGHT[(w >> 5) & 31], FIVE_TO_EIGHT[(w >> 10) & 31]),
            (w & 0x8000) ? kWhite : kBlack};
}

// The four 4-bit pixels of a word, left to right: low nibble of each byte first.
constexpr std::array<uint8_t, 4> SplitNibbles(uint8_t lo, uint8_t hi)
{
    return {static_cast<uint8_t>(lo & 15), static_cast<uint8_t>(lo >> 4), static_cast<uint8_t>(hi & 15),
            static_cast<uint8_t>(hi >> 4)};
}

// Each value must be 0 to 15; callers clamp first.
constexpr TWordBytes JoinNibbles(uint8_t n0, uint8_t n1, uint8_t n2, uint8_t n3)
{
    return {static_cast<uint8_t>(n0 | (n1 << 4)), static_cast<uint8_t>(n2 | (n3 << 4))};
}

// Six bytes of three neighbouring words in memory order give two pixels,
// each stored red, green, blue.
constexpr TPixelPair BytesToPixels24(const std::array<uint8_t, 6>& b)
{
    return {RGB(b[0], b[1], b[2]), RGB(b[3], b[4], b[5])};
}

constexpr std::array<uint8_t, 6> PixelsToBytes24(uint32_t p, uint32_t q)
{
    return {Red(p), Green(p), Blue(p), Red(q), Green(q), Blue(q)};
}

// A colour as VRAM holds it: each channel reduced to five bits and expanded
// again (kNoColor becomes white).
constexpr uint32_t ReduceToFive(uint32_t c) { return UnpackWord(PackWord(c, 0).Lo, PackWord(c, 0).Hi).Color; }

}  // namespace tinctor
