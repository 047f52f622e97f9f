// 8- and 4-bit puts, the inverse of the cuts. In the 256-colour modes the
// picture's 8-bit form gives the imported palette (its colour table) and the
// index picture, whose pixels are the greys (i, i, i) of their indices i, so
// that its red channel is each pixel's index. All of it happens in memory.
#include "grabber/core/Conversions.h"
#include "grabber/core/Handlers.h"
#include "grabber/core/PixelFormats.h"
#include "grabber/core/WorkFiles.h"
#include "platform/BmpFile.h"

namespace tinctor {

namespace {

// Leaves the index picture (as 24-bit greys) in the work bitmap and fills the
// first `entries` imported palette entries.
void LoadIndices(TPlanes& planes, int k, int entries)
{
    plat::TBitmap picture;
    plat::LoadBmpFile(planes.ImportPath, picture);
    // The 4-bit put evens the width in the picture's own depth, the 8-bit put
    // after the 8-bit conversion; either way the column is nearest to white.
    if (k == 4 && (picture.Width() & 1))
        AddWhiteColumn(picture);
    ConvertTo8(picture);
    if (picture.Width() & 1)
        AddWhiteColumn(picture);
    // The index picture is held to the limits of a BMP file that the reader
    // takes, as every picture Tinctor loads.
    const int w = picture.Width(), h = picture.Height();
    if (int64_t{picture.BytesPerLine()} * h > plat::kMaxBmpPixelBytes)
        throw plat::Error("\"" + planes.ImportPath + "\": " + plat::BmpResultText(plat::BmpResult::TooLarge) + ".");

    const auto& table = picture.ColorTable();
    for (int i = 0; i < entries; ++i) {
        const plat::RGBQuad& q = table[static_cast<size_t>(i)];
        planes.ImportedPalette[static_cast<size_t>(i)] = RGB(q.red, q.green, q.blue);
    }
    plat::TBitmap greys(w, h, plat::PixelFormat::pf24bit);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = picture.ScanLine(y);
        uint8_t* dst = greys.ScanLine(y);
        for (int x = 0; x < w; ++x, dst += 3)
            dst[0] = dst[1] = dst[2] = src[x];
    }
    planes.Work = std::move(greys);
}

bool ImgPut(TPlanes& planes, int k, TImageMode mode, const TCoords& c, const TChooseFile& chooseImport)
{
    if (!OpenBitmap(planes, chooseImport))
        return false;
    const int entries = k == 2 ? 256 : 16;
    WithMemoryCheck([&] {
        if (mode != TImageMode::Grayscale)
            LoadIndices(planes, k, entries);
        const plat::TBitmap& work = planes.Work;
        const int words = work.Width() / k;
        // A put that would change nothing is no success.
        if (words == 0 && (mode == TImageMode::Grayscale || mode == TImageMode::Image8))
            throw plat::Error(kTooNarrow);
        if (mode != TImageMode::Palette8) {
            for (int y = 0; y < work.Height(); ++y)
                for (int x = 0; x < words; ++x) {
                    std::array<uint8_t, 4> v{};
                    for (int i = 0; i < k; ++i)
                        v[static_cast<size_t>(i)] = Red(GetPixel(work, k * x + i, y));
                    TWordBytes w{v[0], v[1]};
                    if (k == 4) {
                        for (uint8_t& n : v)
                            if (n > 15)
                                n = 0;
                        w = JoinNibbles(v[0], v[1], v[2], v[3]);
                    }
                    SetPlaneWord(planes, int64_t{c.ImgX} + x, int64_t{c.ImgY} + y, w);
                }
        }
        if (mode == TImageMode::Palette8 || mode == TImageMode::Full8)
            for (int i = 0; i < entries; ++i)
                SetPixel(planes.ColorPlane, int64_t{c.PalX} + i, c.PalY,
                         planes.ImportedPalette[static_cast<size_t>(i)]);
    });
    return true;
}

}  // namespace

bool ImgPut8(TPlanes& planes, TImageMode mode, const TCoords& c, const TChooseFile& chooseImport)
{
    return ImgPut(planes, 2, mode, c, chooseImport);
}

bool ImgPut4(TPlanes& planes, TImageMode mode, const TCoords& c, const TChooseFile& chooseImport)
{
    return ImgPut(planes, 4, mode, c, chooseImport);
}

}  // namespace tinctor
