#pragma once
// The three bitmaps every Tinctor handler works on, and the rule for pixel
// positions outside them: a read there gives kNoColor, a write does nothing.
// All three are 24 bits per pixel between handlers.
#include <array>
#include <cstdint>
#include <string>

#include "grabber/core/Conversions.h"
#include "platform/Bitmap.h"

namespace tinctor {

struct TPlanes {
    // Pixel (x, y) is VRAM word x of row y: bits 0-14 as a colour of
    // expanded five-bit channels (a palette put may store any colour).
    plat::TBitmap ColorPlane;
    // Bit 15 of the same words: any colour but black is a set bit.
    plat::TBitmap MaskPlane;
    // Every picture and palette export and import passes through it.
    plat::TBitmap Work;
    // The file OpenBitmap last loaded (set before the load, so a failed load
    // sets it too); the 8- and 4-bit puts read it again. Empty at first.
    std::string ImportPath;
    // The colour table of the last 8- or 4-bit put in a 256-colour mode
    // (the 4-bit put fills entries 0 to 15 only).
    std::array<uint32_t, 256> ImportedPalette{};
};

// The pixel of a 24-bit bitmap as a colour value; kNoColor outside it (any
// position, negative ones too) and for a bitmap of another format.
uint32_t GetPixel(const plat::TBitmap& bitmap, int64_t x, int64_t y);
// Writes a pixel of a 24-bit bitmap; nothing outside it or for another
// format. kNoColor is written as black.
void SetPixel(plat::TBitmap& bitmap, int64_t x, int64_t y, uint32_t color);

// The VRAM word x of row y, made of the same pixel of both planes, and its
// write into both; each plane keeps the rule for positions outside it.
TWordBytes PlaneWord(const TPlanes& planes, int64_t x, int64_t y);
void SetPlaneWord(TPlanes& planes, int64_t x, int64_t y, TWordBytes word);

// Turns a bitmap of any format into 24 bits per pixel: indexed pixels become
// their table's colours, 15-bit channels are expanded through FIVE_TO_EIGHT.
void ConvertTo24(plat::TBitmap& bitmap);

// A new 24-bit work picture of width x height (0 for negative sides), black.
// Throws plat::Error when it would pass the BMP reader's limits, so every
// picture Tinctor makes can be read back.
void MakeWorkPicture(plat::TBitmap& work, int64_t width, int64_t height);

// Loads a BMP file of any depth the reader takes and turns it into 24 bits.
// Throws plat::Error when the file cannot be opened or read; target is left
// as it was then.
void LoadPicture24(const std::string& fileName, plat::TBitmap& target);

}  // namespace tinctor
