/*
 * Turns part of one row of the video-memory picture into a palette and colour tables.
 * UpdateColorTables refills the palette through ReadPalette, converts it once with MakeColorTable
 * and gives the same table to each picture that takes one.
 */
#include "viewer/core/ColorTables.h"

#include <cstring>

#include "viewer/core/UShared.h"

namespace tilmo {

TPalette CurrentPalette{};

void ReadPalette(const plat::TBitmap& vram15, TPoint palPos, int palCount, TPalette& palette)
{
    palette.fill(0);
    // The format is checked before any read because the 2 * x below assumes two bytes per pixel.
    if (vram15.Format() != plat::PixelFormat::pf15bit || palPos.y < 0 || palPos.y >= vram15.Height())
        return;
    const uint8_t* row = vram15.ScanLine(palPos.y);
    const int count = palCount < 0 ? 0 : palCount > 256 ? 256 : palCount;
    for (int i = 0; i < count; ++i) {
        const int x = palPos.x + i;
        // Skipping keeps the entry's index: with palPos.x = -2, entries 0 and 1 stay 0 and entry 2
        // takes column 0.
        if (x < 0 || x >= vram15.Width())
            continue;
        uint16_t w;
        std::memcpy(&w, row + 2 * x, 2);
        palette[static_cast<size_t>(i)] = SwapRB15(w);
    }
}

TColorTable MakeColorTable(const TPalette& palette)
{
    TColorTable table{};
    for (size_t i = 0; i < palette.size(); ++i)
        table[i] = PaletteEntryColor(palette[i]);
    return table;
}

void UpdateColorTables(const plat::TBitmap& vram15, TPoint palPos, int palCount, TBPP bpp, TPalette& palette,
                       plat::TBitmap& outputPicture, plat::TBitmap* palettePicture)
{
    ReadPalette(vram15, palPos, palCount, palette);
    const TColorTable table = MakeColorTable(palette);
    if (bpp == TBPP::bpp04 || bpp == TBPP::bpp08)
        outputPicture.ColorTable() = table;
    if (palettePicture)
        palettePicture->ColorTable() = table;
}

}  // namespace tilmo
