#pragma once
// The 8-bit form of a picture and the white column that evens its width,
// as the 256-colour modes of the 8- and 4-bit puts and cuts need them.
#include <array>
#include <cstdint>

#include "platform/Bitmap.h"

namespace tinctor {

// The fixed palette of the 8-bit conversion: the 6 x 6 x 6 colour cube
// (levels 0, 51, ..., 255; index 36r + 6g + b) followed by 40 greys that
// fill the gaps between the cube's six greys.
const std::array<plat::RGBQuad, 256>& HalftonePalette();

// The first entry among table[0 .. count-1] nearest to (r, g, b).
uint8_t NearestIndex(const std::array<plat::RGBQuad, 256>& table, int count, uint8_t r, uint8_t g, uint8_t b);

// NearestIndex on the halftone palette, without searching all of it.
uint8_t NearestHalftoneIndex(uint8_t r, uint8_t g, uint8_t b);

// An 8-bit picture stays as it is (indices and table); any other becomes
// 8-bit on the halftone palette, each pixel the nearest colour.
void ConvertTo8(plat::TBitmap& bitmap);

// Adds one column on the right, white in the bitmap's own format (for an
// indexed picture the table entry nearest to white).
void AddWhiteColumn(plat::TBitmap& bitmap);

}  // namespace tinctor
