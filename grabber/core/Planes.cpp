/*
 * Gives bounds-checked access to the pixels of 24-bit bitmaps and brings pictures into that
 * format. GetPixel and SetPixel share one test, Inside, and PlaneWord and SetPlaneWord build on
 * them to treat the same position in the colour and mask planes as one 16-bit word. Loading
 * converts a picture before handing it over, because the pixel functions ignore other formats.
 */
#include "grabber/core/Planes.h"

#include <algorithm>
#include <string>
#include <utility>

#include "grabber/core/Conversions.h"
#include "platform/BmpFile.h"
#include "platform/Error.h"

namespace tinctor {

namespace {

bool Inside(const plat::TBitmap& bitmap, int64_t x, int64_t y)
{
    // Coordinates are 64 bits wide so that callers can add an offset to an int position without
    // wrapping. Once this holds, y fits an int and the three bytes at 3 x lie within the row.
    return bitmap.Format() == plat::PixelFormat::pf24bit && x >= 0 && y >= 0 && x < bitmap.Width() &&
           y < bitmap.Height();
}

}  // namespace

uint32_t GetPixel(const plat::TBitmap& bitmap, int64_t x, int64_t y)
{
    if (!Inside(bitmap, x, y))
        return kNoColor;
    const uint8_t* p = bitmap.ScanLine(static_cast<int>(y)) + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

void SetPixel(plat::TBitmap& bitmap, int64_t x, int64_t y, uint32_t color)
{
    if (!Inside(bitmap, x, y))
        return;
    // A copy that reads outside its source therefore writes black, rather than the marker's own
    // bytes.
    if (color == kNoColor)
        color = kBlack;
    uint8_t* p = bitmap.ScanLine(static_cast<int>(y)) + 3 * x;
    p[0] = Blue(color);
    p[1] = Green(color);
    p[2] = Red(color);
}

TWordBytes PlaneWord(const TPlanes& planes, int64_t x, int64_t y)
{
    return PackWord(GetPixel(planes.ColorPlane, x, y), GetPixel(planes.MaskPlane, x, y));
}

void SetPlaneWord(TPlanes& planes, int64_t x, int64_t y, TWordBytes word)
{
    const TColorMask cm = UnpackWord(word.Lo, word.Hi);
    // Each write is clipped by its own plane, so with planes of different sizes a word may land in
    // only one of them.
    SetPixel(planes.ColorPlane, x, y, cm.Color);
    SetPixel(planes.MaskPlane, x, y, cm.Mask);
}

void ConvertTo24(plat::TBitmap& bitmap)
{
    using plat::PixelFormat;
    const PixelFormat from = bitmap.Format();
    if (from == PixelFormat::pf24bit)
        return;
    const int w = bitmap.Width(), h = bitmap.Height();
    plat::TBitmap out(w, h, PixelFormat::pf24bit);
    const auto& table = bitmap.ColorTable();
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = bitmap.ScanLine(y);
        uint8_t* dst = out.ScanLine(y);
        for (int x = 0; x < w; ++x, dst += 3) {
            uint8_t r = 0, g = 0, b = 0;
            switch (from) {
            case PixelFormat::pf4bit:
            case PixelFormat::pf8bit: {
                // Two 4-bit pixels share a byte, the left one in the high nibble: x = 0 reads
                // src[0] >> 4, x = 1 reads src[0] & 15.
                const uint8_t index = from == PixelFormat::pf8bit ? src[x]
                                      : (x & 1)                   ? static_cast<uint8_t>(src[x >> 1] & 15)
                                                                  : static_cast<uint8_t>(src[x >> 1] >> 4);
                const plat::RGBQuad q = table[index];
                r = q.red, g = q.green, b = q.blue;
                break;
            }
            case PixelFormat::pf15bit: {
                // Low byte first, red in bits 10 to 14, green in 5 to 9, blue in 0 to 4; 0x7C00
                // becomes pure red (255, 0, 0).
                const unsigned v = src[2 * x] | (src[2 * x + 1] << 8);
                r = FIVE_TO_EIGHT[(v >> 10) & 31], g = FIVE_TO_EIGHT[(v >> 5) & 31], b = FIVE_TO_EIGHT[v & 31];
                break;
            }
            case PixelFormat::pf24bit: break;
            }
            dst[0] = b, dst[1] = g, dst[2] = r;
        }
    }
    bitmap = std::move(out);
}

void MakeWorkPicture(plat::TBitmap& work, int64_t width, int64_t height)
{
    width = std::max<int64_t>(0, width);
    height = std::max<int64_t>(0, height);
    // Rows are padded to multiples of four bytes: 5 pixels need 15 bytes and count as 16. The
    // check comes before the resize, so a refused size leaves work unchanged.
    const int64_t bytes = ((width * 24 + 31) / 32) * 4 * height;
    if (width > plat::kMaxBmpSide || height > plat::kMaxBmpSide || bytes > plat::kMaxBmpPixelBytes)
        throw plat::Error("A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is too large.");
    work.SetPixelFormat(plat::PixelFormat::pf24bit);
    work.SetSize(static_cast<int>(width), static_cast<int>(height));
}

void LoadPicture24(const std::string& fileName, plat::TBitmap& target)
{
    plat::TBitmap loaded;
    plat::LoadBmpFile(fileName, loaded);
    ConvertTo24(loaded);
    target = std::move(loaded);
}

}  // namespace tinctor
