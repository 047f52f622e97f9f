/*
 * Decodes arbitrary bytes as a BMP, holds the bitmap against the reported header facts and limits,
 * then writes it and decodes it again. The first decode may change the depth, so the input's own
 * bytes are not compared; the second picture is compared with the first, and the second file with
 * the first file written.
 */
#include <cstring>

#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "tests/fuzz/FuzzEntries.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

namespace {
// Pictures larger than this are decoded but not written again (the reader
// may take far more memory than the file's size for run-length data).
constexpr size_t kMaxRewrittenBytes = size_t{32} << 20;

// Compares pixels and not raw rows: the padding at a row's end carries no picture and may differ.
bool SamePicture(const plat::TBitmap& a, const plat::TBitmap& b)
{
    if (a.Format() != b.Format() || a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    const int bpp = plat::BitsPerPixel(a.Format());
    if (bpp <= 8 && a.ColorTable() != b.ColorTable())
        return false;
    // Five pixels at 4 bits are 20 bits: two whole bytes are compared in full, and the fifth pixel
    // sits in the high half of the third.
    const size_t whole = static_cast<size_t>(a.Width()) * static_cast<size_t>(bpp) / 8;
    const bool halfByte = bpp == 4 && (a.Width() & 1) != 0;  // the last pixel's nibble only
    for (int y = 0; y < a.Height(); ++y) {
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), whole) != 0)
            return false;
        if (halfByte && (a.ScanLine(y)[whole] & 0xF0) != (b.ScanLine(y)[whole] & 0xF0))
            return false;
    }
    return true;
}
}  // namespace

void RunBmp(const uint8_t* data, size_t size)
{
    plat::TBitmap first;
    plat::BmpInfo info;
    if (plat::DecodeBmp({data, size}, first, &info) != plat::BmpResult::Ok) {
        // The bitmap was empty before the call, so it must still be empty.
        Check(first.Empty(), "a failed decode leaves the bitmap alone");
        return;
    }
    Check(first.Width() == info.Width && first.Height() == info.Height && !first.Empty(), "decoded size");
    Check(info.Width <= plat::kMaxBmpSide && info.Height <= plat::kMaxBmpSide, "side limit");
    Check(first.ByteSize() <= static_cast<size_t>(plat::kMaxBmpPixelBytes), "pixel limit");
    // Depths up to 4 bits all end as pf4bit, and 8 stays pf8bit. Above 8 the bitmap's own format
    // is taken, so the check below says nothing about those.
    const plat::PixelFormat expected = info.BitCount <= 4   ? plat::PixelFormat::pf4bit
                                       : info.BitCount == 8 ? plat::PixelFormat::pf8bit
                                                            : first.Format();
    Check(first.Format() == expected, "format by depth");
    // A palette holds at most 2 to the power of the depth, for example 16 colours at 4 bits, and
    // deeper pictures report none.
    Check(info.BitCount <= 8 ? info.ColorCount <= (1 << info.BitCount) : info.ColorCount == 0, "colour count");
    if (first.ByteSize() > kMaxRewrittenBytes)
        return;

    const std::vector<uint8_t> written = plat::EncodeBmp(first);
    plat::TBitmap second;
    plat::BmpInfo again;
    Check(plat::DecodeBmp(written, second, &again) == plat::BmpResult::Ok, "the writer's file decodes");
    Check(again.BitCount == plat::BitsPerPixel(first.Format()) && again.Compression == 0 && !again.TopDown,
          "written depth and layout");
    Check(SamePicture(first, second), "decode, write, decode gives the same picture");
    // Stronger than equal pixels: the writer's bytes must depend on the picture alone, padding
    // included.
    Check(plat::EncodeBmp(second) == written, "writing the picture again gives the same bytes");
}

}  // namespace fuzz
