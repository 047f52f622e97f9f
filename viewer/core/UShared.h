#pragma once
// Bit and memory routines and the program-wide paths.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tilmo {

// The three bytes of a 24-bit pixel with the first and the third exchanged.
constexpr std::array<uint8_t, 3> SwapRB24(std::array<uint8_t, 3> c) { return {c[2], c[1], c[0]}; }

// Exchanges the outer 5-bit fields and clears bit 15: VRAM word <-> display word.
constexpr uint16_t SwapRB15(uint16_t w)
{
    return static_cast<uint16_t>(((w & 31u) << 10) | (((w >> 5) & 31u) << 5) | ((w >> 10) & 31u));
}

inline void ZeroMem(void* dest, size_t count) { std::memset(dest, 0, count); }
inline void MoveMem(const void* source, void* dest, size_t count) { std::memmove(dest, source, count); }

// Value shifted left by count, or right by -count as an unsigned 32-bit value.
constexpr uint32_t ShiftBits(uint32_t value, int count)
{
    if (count >= 32 || count <= -32)
        return 0;
    if (count > 0)
        return value << count;
    if (count < 0)
        return value >> -count;
    return value;
}

// Row conversions from src into dst (which may be src itself): VRAM words
// to display words; the two halves of every byte exchanged; the first and
// third byte of every 3-byte pixel exchanged.
void SwapRB15Row(const uint8_t* src, uint8_t* dst, size_t words);
void SwapNibblesRow(const uint8_t* src, uint8_t* dst, size_t bytes);
void SwapRB24Row(const uint8_t* src, uint8_t* dst, size_t pixels);

// Folder of the program file, with a trailing separator.
extern std::string ProgramFolder;
// Full path of the file chosen in the last confirmed file dialog.
extern std::string LastFileName;

}  // namespace tilmo
