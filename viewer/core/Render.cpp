#include "viewer/core/Render.h"

#include <algorithm>
#include <cstring>

#include "viewer/core/UShared.h"

namespace tilmo {

int OutputPictureWidth(int w, TBPP bpp)
{
    const int bits = bpp == TBPP::bpp04 ? 4 : bpp == TBPP::bpp08 ? 8 : bpp == TBPP::bpp15 ? 16 : 24;
    return (16 * w) / bits;
}

int ShownRowBytes(int w, TBPP bpp) { return bpp == TBPP::bpp24 ? 3 * OutputPictureWidth(w, bpp) : 2 * w; }

plat::PixelFormat OutputPixelFormat(TBPP bpp)
{
    switch (bpp) {
    case TBPP::bpp04: return plat::PixelFormat::pf4bit;
    case TBPP::bpp08: return plat::PixelFormat::pf8bit;
    case TBPP::bpp15: return plat::PixelFormat::pf15bit;
    case TBPP::bpp24: return plat::PixelFormat::pf24bit;
    }
    return plat::PixelFormat::pf8bit;
}

namespace {
// Reads up to count bytes at pos into dest and zeroes what the stream lacks.
void ReadRowAt(plat::TStream& input, int64_t size, int64_t pos, uint8_t* dest, int64_t count)
{
    int64_t got = 0;
    if (pos < size && input.Seek(pos, plat::SeekOrigin::Begin) == pos)
        got = input.Read(dest, std::min(count, size - pos));
    if (got < count)
        std::memset(dest + got, 0, static_cast<size_t>(count - got));
}
}  // namespace

void RenderVram(plat::TStream& input, int64_t offset, plat::TBitmap& picture)
{
    if (picture.Format() != plat::PixelFormat::pf15bit || picture.Width() != kVramWidth ||
        picture.Height() != kVramHeight) {
        picture.SetPixelFormat(plat::PixelFormat::pf15bit);
        picture.SetSize(kVramWidth, kVramHeight);
    }
    const int64_t size = input.Size();
    // The picture's rows lie back to back, 2048 bytes each, just as in the
    // stream: reads of 16 rows at a time go straight into them, few enough
    // for a file and small enough to be converted while still in cache.
    constexpr int kRowsPerRead = 16;
    for (int r = 0; r < kVramHeight; r += kRowsPerRead) {
        ReadRowAt(input, size, offset + r * kVramRowBytes, picture.ScanLine(r), kRowsPerRead * kVramRowBytes);
        SwapRB15Row(picture.ScanLine(r), picture.ScanLine(r), size_t{kRowsPerRead} * kVramWidth);
    }
}

void SizeOutputPicture(plat::TBitmap& picture, TPoint p1, TPoint p2, TBPP bpp)
{
    const int w = p2.x - p1.x + 1;
    const int h = p2.y - p1.y + 1;
    const plat::PixelFormat fmt = OutputPixelFormat(bpp);
    if (picture.Format() != fmt)
        picture.SetPixelFormat(fmt);
    const int width = OutputPictureWidth(w, bpp);
    if (picture.Width() != width || picture.Height() != h)
        picture.SetSize(width, h);
}

void RenderOutputRect(plat::TStream& input, int64_t offset, TPoint p1, TPoint p2, TBPP bpp, plat::TBitmap& picture)
{
    SizeOutputPicture(picture, p1, p2, bpp);
    const int w = p2.x - p1.x + 1;
    const int shown = ShownRowBytes(w, bpp);
    if (shown <= 0)
        return;
    const int64_t size = input.Size();
    const int pixels = picture.Width();
    // Sixteen rows of the stream at a time through one small buffer: a file
    // is read in a few large reads instead of one per row.
    constexpr int kRowsPerRead = 16;
    static thread_local uint8_t chunk[kRowsPerRead * kVramRowBytes];
    const int64_t first = offset + int64_t{p1.y} * kVramRowBytes + 2 * int64_t{p1.x};
    for (int i0 = 0; i0 < picture.Height(); i0 += kRowsPerRead) {
        const int rows = std::min(kRowsPerRead, picture.Height() - i0);
        ReadRowAt(input, size, first + i0 * kVramRowBytes, chunk, (rows - 1) * kVramRowBytes + shown);
        for (int k = 0; k < rows; ++k) {
            const uint8_t* src = chunk + k * kVramRowBytes;
            uint8_t* row = picture.ScanLine(i0 + k);
            switch (bpp) {
            case TBPP::bpp04:
                // A 4-bit picture keeps its left pixel in the high nibble; VRAM keeps it low.
                SwapNibblesRow(src, row, static_cast<size_t>(shown));
                break;
            case TBPP::bpp08: std::memcpy(row, src, static_cast<size_t>(shown)); break;
            case TBPP::bpp15: SwapRB15Row(src, row, static_cast<size_t>(w)); break;
            case TBPP::bpp24: SwapRB24Row(src, row, static_cast<size_t>(pixels)); break;
            }
        }
    }
}

}  // namespace tilmo
