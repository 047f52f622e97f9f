#pragma once
// The current palette and the colour tables made from it.
#include <array>
#include <cstdint>

#include "platform/Bitmap.h"
#include "viewer/formats/Types.h"

namespace tilmo {

// 256 VRAM words. Entries from the palette count on are 0, and bit 15 of
// every entry is clear.
using TPalette = std::array<uint16_t, 256>;
using TColorTable = std::array<plat::RGBQuad, 256>;

// The current palette that the palette window shows and exports; only
// ReadPalette writes it (through UpdateColorTables).
extern TPalette CurrentPalette;

// Clears the palette, then takes palCount words of row palPos.y from column
// palPos.x of the 15-bit video-memory picture, turned back into VRAM words.
// Positions outside the picture (or a picture of another format) read as 0.
void ReadPalette(const plat::TBitmap& vram15, TPoint palPos, int palCount, TPalette& palette);

// A palette word as a colour-table entry: each 5-bit component times 8.
constexpr plat::RGBQuad PaletteEntryColor(uint16_t word)
{
    return plat::RGBQuad{static_cast<uint8_t>(((word >> 10) & 31u) * 8u),
                         static_cast<uint8_t>(((word >> 5) & 31u) * 8u), static_cast<uint8_t>((word & 31u) * 8u), 0};
}

TColorTable MakeColorTable(const TPalette& palette);

// Reads palette from the video-memory picture and sets the colour tables:
// the output picture's at 4 and 8 bits per pixel (a 4-bit picture uses the
// first 16), the palette picture's (when there is one) at every depth.
void UpdateColorTables(const plat::TBitmap& vram15, TPoint palPos, int palCount, TBPP bpp, TPalette& palette,
                       plat::TBitmap& outputPicture, plat::TBitmap* palettePicture);

}  // namespace tilmo
