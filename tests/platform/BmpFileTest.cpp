// BMP writing byte for byte, and reading of every depth and of bad files.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>

#include "platform/BmpFile.h"
#include "platform/Error.h"
#include "tests/support/TempDir.h"

using plat::BmpInfo;
using plat::BmpResult;
using plat::PixelFormat;
using plat::TBitmap;
using Bytes = std::vector<uint8_t>;

namespace {

// Puts the low byte first and drops anything above bit 15, so 0x1234 becomes 0x34, 0x12 on any
// host.
void Append16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Takes the low half first and leaves the byte order to Append16, so 1078 (0x436) comes out as 36
// 04 00 00.
void Append32(Bytes& b, uint32_t v)
{
    Append16(b, v & 0xFFFF);
    Append16(b, v >> 16);
}

void Append(Bytes& b, std::initializer_list<uint8_t> bytes) { b.insert(b.end(), bytes); }

// The two headers as a reader expects them; offBits is given explicitly.
Bytes Headers(uint32_t fileSize, uint32_t offBits, int32_t w, int32_t h, uint16_t bpp, uint32_t compression,
              uint32_t imageSize, uint32_t clrUsed, uint16_t planes = 1)
{
    // The fields make 14 + 40 = 54 bytes. Their order fixes the offsets that the damaged-file
    // cases patch: pixel offset at 10, header size at 14, width at 18, height at 22, planes at 26,
    // depth at 28, compression at 30 and colour count at 46.
    Bytes b = {'B', 'M'};
    Append32(b, fileSize);
    Append32(b, 0);
    Append32(b, offBits);
    Append32(b, 40);
    Append32(b, static_cast<uint32_t>(w));
    // The cast keeps the two's complement bits, so a height of -2 is stored as FE FF FF FF. That
    // is how a test asks for a top-down picture.
    Append32(b, static_cast<uint32_t>(h));
    Append16(b, planes);
    Append16(b, bpp);
    Append32(b, compression);
    Append32(b, imageSize);
    Append32(b, 0);
    Append32(b, 0);
    Append32(b, clrUsed);
    Append32(b, 0);
    return b;
}

// Different for each index from 0 to 255, because the first member is the index itself. Color(1)
// is 1, 254, 7; the last product wraps at 256, so Color(40) has 24 there.
plat::RGBQuad Color(int i)
{
    return plat::RGBQuad{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7), 0};
}

// Each entry takes four bytes, so with the 54 header bytes the pixels start at 54 + 4n: 118 for 16
// entries and 1078 for 256.
void AppendTable(Bytes& b, int n)
{
    for (int i = 0; i < n; ++i)
        Append(b, {Color(i).blue, Color(i).green, Color(i).red, 0});
}

// Sets 256 entries whatever the bitmap's format, so the table must have room for them even at 4
// bits. The 4-bit write test relies on this to show that just the first 16 reach the file.
void FillTable(TBitmap& bmp)
{
    for (int i = 0; i < 256; ++i)
        bmp.ColorTable()[static_cast<size_t>(i)] = Color(i);
}

// Compares only what lies inside the picture. Row padding and the spare nibble of an odd 4-bit row
// may differ, since the writer clears them while the source bitmap can hold anything there.
bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format())
        return false;
    // Rounds the row up to whole bytes: 37 pixels of 4 bits are 148 bits, so 19 bytes.
    const size_t used = (static_cast<size_t>(a.Width()) * static_cast<size_t>(plat::BitsPerPixel(a.Format())) + 7) / 8;
    const bool halfByte = a.Format() == PixelFormat::pf4bit && (a.Width() & 1);
    for (int y = 0; y < a.Height(); ++y) {
        // An odd 4-bit row leaves its last byte out here, because only that byte's high nibble is
        // a pixel; the next check compares that nibble alone.
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), used - (halfByte ? 1 : 0)) != 0)
            return false;
        if (halfByte && (a.ScanLine(y)[used - 1] >> 4) != (b.ScanLine(y)[used - 1] >> 4))
            return false;
    }
    return true;
}

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
// After a failed decode the caller still gets a bitmap, so tests assert its format before they
// look at pixels.
TBitmap Decoded(const Bytes& file, BmpInfo* info = nullptr)
{
    TBitmap bmp;
    EXPECT_EQ(plat::DecodeBmp(file, bmp, info), BmpResult::Ok);
    return bmp;
}

}  // namespace

// Three 4-bit pixels fill a byte and a half, and rows are padded to four bytes, so the two rows
// take 8 bytes.
TEST(BmpWrite, FourBitsKeepNibblesTableAndZeroPadding)
{
    TBitmap bmp(3, 2, PixelFormat::pf4bit);
    FillTable(bmp);
    bmp.ScanLine(0)[0] = 0x12;
    bmp.ScanLine(0)[1] = 0x3F;  // the low nibble lies past the right edge
    bmp.ScanLine(0)[2] = 0xAA;  // row padding
    bmp.ScanLine(1)[0] = 0x45;
    bmp.ScanLine(1)[1] = 0x60;

    // The size 0x7E is 126 = 54 + 64 + 8, and the pixels start at 0x76 = 118, right behind the 16
    // table entries.
    Bytes expected = {'B', 'M', 0x7E, 0, 0, 0, 0, 0, 0, 0, 0x76, 0, 0, 0, 40, 0, 0, 0, 3, 0,  0, 0, 2, 0, 0, 0, 1,
                      0,   4,   0,    0, 0, 0, 0, 8, 0, 0, 0,    0, 0, 0, 0,  0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    AppendTable(expected, 16);
    // Row 1 comes first. In row 0 the stray nibble of 0x3F and the 0xAA padding must come out as
    // zero, so nothing left in memory reaches the file.
    Append(expected, {0x45, 0x60, 0, 0, 0x12, 0x30, 0, 0});
    EXPECT_EQ(plat::EncodeBmp(bmp), expected);
}

TEST(BmpWrite, EightBitsHaveAFullTable)
{
    TBitmap bmp(2, 2, PixelFormat::pf8bit);
    FillTable(bmp);
    bmp.ScanLine(0)[0] = 7;
    bmp.ScanLine(0)[1] = 200;
    bmp.ScanLine(1)[0] = 9;
    bmp.ScanLine(1)[1] = 255;
    // The size 0x043E is 1078 + 8, and the colour count 256 is stored as 0, 1, 0, 0.
    Bytes expected = {'B', 'M', 0x3E, 0x04, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1,
                      0,   8,   0,    0,    0, 0, 0, 8, 0, 0, 0,    0,    0, 0, 0,  0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    AppendTable(expected, 256);
    // Two pixel bytes and two padding bytes a row, bottom row first.
    Append(expected, {9, 255, 0, 0, 7, 200, 0, 0});
    const Bytes got = plat::EncodeBmp(bmp);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(got.size(), 1086u);  // table at 54, pixels at 1078: the layout the grabber writes into
}

TEST(BmpWrite, FifteenBitsAreSixteenBitFiles)
{
    TBitmap bmp(3, 1, PixelFormat::pf15bit);
    // One pixel for each channel at full strength: red, green, blue. They are copied as host
    // words, so the expected 00 7C, E0 03, 1F 00 assume a little-endian machine.
    const uint16_t words[3] = {0x7C00, 0x03E0, 0x001F};
    std::memcpy(bmp.ScanLine(0), words, 6);
    // Six pixel bytes are padded to 8, which gives 54 + 8 = 62. Compression stays 0 and no masks
    // are written, so the pixels start at 54.
    const Bytes expected = {'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0,    0,    40,   0,    0,    0,    3, 0, 0,
                            0,   1,   0,  0, 0, 1, 0, 16, 0, 0, 0,  0, 0,    8,    0,    0,    0,    0,    0, 0, 0,
                            0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0};
    EXPECT_EQ(plat::EncodeBmp(bmp), expected);
}

TEST(BmpWrite, TwentyFourBitsBottomRowFirst)
{
    TBitmap bmp(1, 2, PixelFormat::pf24bit);
    std::memcpy(bmp.ScanLine(0), "\x01\x02\x03", 3);
    std::memcpy(bmp.ScanLine(1), "\x04\x05\x06", 3);
    // Each row is three bytes and one of padding. The lower row 4, 5, 6 precedes 1, 2, 3.
    const Bytes expected = {'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0,
                            0,   2,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0, 8, 0,  0, 0, 0, 0, 0, 0,
                            0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 4, 5, 6,  0, 1, 2, 3, 0};
    EXPECT_EQ(plat::EncodeBmp(bmp), expected);
}

TEST(BmpRead, WrittenFilesReadBackInTheirFormat)
{
    // The second value is the depth expected in the file. It differs from the format's name for
    // pf15bit, which is stored at 16 bits.
    const std::pair<PixelFormat, int> formats[] = {
        {PixelFormat::pf4bit, 4}, {PixelFormat::pf8bit, 8}, {PixelFormat::pf15bit, 16}, {PixelFormat::pf24bit, 24}};
    for (const auto& [format, bits] : formats) {
        // A width of 37 needs padding at each depth: the rows hold 19, 37, 74 and 111 bytes before
        // rounding up to a multiple of four.
        TBitmap bmp(37, 5, format);
        FillTable(bmp);
        // Fills whole rows, padding included, with values that shift from row to row, so swapped
        // rows show up. SamePixels then skips the padding.
        for (int y = 0; y < bmp.Height(); ++y)
            for (int i = 0; i < bmp.BytesPerLine(); ++i)
                bmp.ScanLine(y)[i] = static_cast<uint8_t>(y * 31 + i * 7);
        BmpInfo info;
        const TBitmap back = Decoded(plat::EncodeBmp(bmp), &info);
        EXPECT_TRUE(SamePixels(back, bmp)) << bits;
        EXPECT_EQ(info.BitCount, bits);
        EXPECT_FALSE(info.TopDown);
        // The depth test in the loop condition keeps the 16- and 24-bit files out, as they have no
        // table. At 4 bits only 16 entries are compared.
        for (int i = 0; bits <= 8 && i < (1 << bits); ++i)
            EXPECT_EQ(back.ColorTable()[static_cast<size_t>(i)], Color(i)) << bits << " " << i;
    }
}

TEST(BmpRead, OtherDepthsAndLayouts)
{
    {  // 1 bit, 10 pixels: two bytes a row and padding
        // The pixels start at 54 + 2 * 4 = 62.
        Bytes f = Headers(0, 62, 10, 1, 1, 0, 4, 2);
        AppendTable(f, 2);
        Append(f, {0xA5, 0x80, 0, 0});
        BmpInfo info;
        const TBitmap b = Decoded(f, &info);
        EXPECT_EQ(info.BitCount, 1);
        // Each bit widens to a nibble: 0xA5, 0x80 starts with the bits 10 10 01 01 10, giving
        // 0x10, 0x10, 0x01, 0x01, 0x10.
        ASSERT_EQ(b.Format(), PixelFormat::pf4bit);
        EXPECT_EQ(b.ScanLine(0)[0], 0x10);
        EXPECT_EQ(b.ScanLine(0)[1], 0x10);
        EXPECT_EQ(b.ScanLine(0)[2], 0x01);
        EXPECT_EQ(b.ScanLine(0)[3], 0x01);
        EXPECT_EQ(b.ScanLine(0)[4], 0x10);
        EXPECT_EQ(b.ColorTable()[1], Color(1));
    }
    {  // 16 bits 5-6-5 bit fields become 24 bits
        // Compression 3 puts three 4-byte masks behind the header, so the pixels start at 54 + 12
        // = 66.
        Bytes f = Headers(0, 66, 2, 1, 16, 3, 4, 0);
        Append32(f, 0xF800);
        Append32(f, 0x07E0);
        Append32(f, 0x001F);
        Append(f, {0x00, 0xF8, 0xE0, 0x07});
        BmpInfo info;
        const TBitmap b = Decoded(f, &info);
        EXPECT_EQ(info.BitCount, 16);
        EXPECT_EQ(info.Compression, 3u);
        ASSERT_EQ(b.Format(), PixelFormat::pf24bit);
        // Full 5-bit red and full 6-bit green must both reach 255, so channels are scaled to the
        // whole range and not merely shifted.
        EXPECT_EQ(Bytes(b.ScanLine(0), b.ScanLine(0) + 6), (Bytes{0, 0, 255, 0, 255, 0}));
    }
    {  // 16 bits with 5-5-5 bit fields stay 15-bit
        // These masks match the layout of pf15bit, so the word 0x1234 must pass through unchanged.
        Bytes f = Headers(0, 66, 1, 1, 16, 3, 4, 0);
        Append32(f, 0x7C00);
        Append32(f, 0x03E0);
        Append32(f, 0x001F);
        Append(f, {0x34, 0x12, 0, 0});
        const TBitmap b = Decoded(f);
        ASSERT_EQ(b.Format(), PixelFormat::pf15bit);
        EXPECT_EQ(b.ScanLine(0)[0] | (b.ScanLine(0)[1] << 8), 0x1234);
    }
    {  // 32 bits, top-down
        // The negative height means the first row in the file is row 0. The info reports the
        // height as positive 2, and the fourth byte of each pixel is dropped.
        Bytes f = Headers(0, 54, 1, -2, 32, 0, 8, 0);
        Append(f, {1, 2, 3, 0xFF, 4, 5, 6, 0xFF});
        BmpInfo info;
        const TBitmap b = Decoded(f, &info);
        EXPECT_TRUE(info.TopDown);
        EXPECT_EQ(info.Height, 2);
        ASSERT_EQ(b.Format(), PixelFormat::pf24bit);
        EXPECT_EQ(Bytes(b.ScanLine(0), b.ScanLine(0) + 3), (Bytes{1, 2, 3}));
        EXPECT_EQ(Bytes(b.ScanLine(1), b.ScanLine(1) + 3), (Bytes{4, 5, 6}));
    }
    {  // 12-byte core header with a three-byte table
        Bytes f = {'B', 'M'};
        Append32(f, 0);
        Append32(f, 0);
        // The 12-byte header has no colour count. The two entries follow from the gap before the
        // pixels: 32 - 26 = 6 bytes, at three bytes each.
        Append32(f, 14 + 12 + 6);
        Append32(f, 12);
        Append16(f, 2);
        Append16(f, 1);
        Append16(f, 1);
        Append16(f, 8);
        Append(f, {10, 20, 30, 40, 50, 60});
        Append(f, {1, 0, 0, 0});
        BmpInfo info;
        const TBitmap b = Decoded(f, &info);
        ASSERT_EQ(b.Format(), PixelFormat::pf8bit);
        EXPECT_EQ(b.ScanLine(0)[0], 1);
        EXPECT_EQ(b.ColorTable()[1], (plat::RGBQuad{40, 50, 60, 0}));
        EXPECT_EQ(info.ColorCount, 2);
    }
    {  // RLE8: a run, an absolute run with its pad byte, end of line, a delta, end of picture
        Bytes f = Headers(0, 54 + 1024, 4, 3, 8, 1, 0, 0);
        AppendTable(f, 256);
        // In order: three 7s, end of line, three literal bytes plus a pad byte to keep the data
        // even, end of line, a move of one right and none up, one 9, end. Pixels that are never
        // written stay 0.
        Append(f, {3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 1, 9, 0, 1});
        const TBitmap b = Decoded(f);
        EXPECT_EQ(Bytes(b.ScanLine(2), b.ScanLine(2) + 4), (Bytes{7, 7, 7, 0}));  // bottom row first
        EXPECT_EQ(Bytes(b.ScanLine(1), b.ScanLine(1) + 4), (Bytes{1, 2, 3, 0}));
        EXPECT_EQ(Bytes(b.ScanLine(0), b.ScanLine(0) + 4), (Bytes{0, 9, 0, 0}));
    }
    {  // RLE4: alternating nibbles, an absolute run, and a run cut at the right edge
        Bytes f = Headers(0, 54 + 64, 4, 2, 4, 2, 0, 0);
        AppendTable(f, 16);
        // The run 3, 0x12 alternates its nibbles into 1, 2, 1. The absolute run A, B, C takes two
        // bytes, so it needs no pad. Of the nine 5s only one fits in the four-pixel row, making
        // 0xC5.
        Append(f, {3, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 9, 0x55, 0, 1});
        const TBitmap b = Decoded(f);
        EXPECT_EQ(b.ScanLine(1)[0], 0x12);
        EXPECT_EQ(b.ScanLine(1)[1], 0x10);
        EXPECT_EQ(b.ScanLine(0)[0], 0xAB);
        EXPECT_EQ(b.ScanLine(0)[1], 0xC5);
    }
}

TEST(BmpRead, BadFilesAreRefusedAndLeaveTheBitmapAlone)
{
    const Bytes valid = [] {
        // A colour count of 0 stands for the full 256 entries at this depth. The whole file has
        // 1078 + 8 = 1086 bytes.
        Bytes f = Headers(0, 54 + 1024, 2, 2, 8, 0, 8, 0);
        AppendTable(f, 256);
        Append(f, {1, 2, 0, 0, 3, 4, 0, 0});
        return f;
    }();
    // Overwrites bytes in a fresh copy and keeps the length, so each case differs from a good file
    // in one field. The patch must lie inside the file.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes f = valid;
        std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<std::ptrdiff_t>(at));
        return f;
    };
    struct Case {
        const char* name;
        Bytes file;
        BmpResult result;
    };
    // The result depends on the kind of fault, not just on failure. With 4096 rows of 4 bytes the
    // pixels need 16384 bytes, more than the file has, which is Damaged; a width of 0x40000000 is
    // TooLarge.
    const std::vector<Case> cases = {
        {"empty", {}, BmpResult::NotBmp},
        {"no signature", patched(0, {'P', 'K'}), BmpResult::NotBmp},
        {"header size 13", patched(14, {13, 0, 0, 0}), BmpResult::Unsupported},
        {"header size 3", patched(14, {3, 0, 0, 0}), BmpResult::Damaged},
        {"header size past the file",
         [&] {
             // A 124-byte header starting at 14 would end at 138, past the cut at 100.
             Bytes f = patched(14, {124, 0, 0, 0});
             f.resize(100);
             return f;
         }(),
         BmpResult::Damaged},
        {"header size 4 GiB", patched(14, {0xFF, 0xFF, 0xFF, 0xFF}), BmpResult::Unsupported},
        {"zero planes", patched(26, {0, 0}), BmpResult::Damaged},
        {"zero width", patched(18, {0, 0, 0, 0}), BmpResult::Damaged},
        {"negative width", patched(18, {0xFE, 0xFF, 0xFF, 0xFF}), BmpResult::Damaged},
        {"zero height", patched(22, {0, 0, 0, 0}), BmpResult::Damaged},
        {"height INT_MIN", patched(22, {0, 0, 0, 0x80}), BmpResult::TooLarge},
        {"huge width", patched(18, {0, 0, 0, 0x40}), BmpResult::TooLarge},
        {"rows past the file", patched(22, {0, 0x10, 0, 0}), BmpResult::Damaged},
        {"3 bits a pixel", patched(28, {3, 0}), BmpResult::Unsupported},
        {"JPEG inside", patched(30, {4, 0, 0, 0}), BmpResult::Unsupported},
        {"RLE4 at 8 bits", patched(30, {2, 0, 0, 0}), BmpResult::Damaged},
        {"bit fields at 8 bits", patched(30, {3, 0, 0, 0}), BmpResult::Damaged},
        {"pixels past the file", patched(10, {0, 0, 1, 0}), BmpResult::Damaged},
        {"pixels inside the header", patched(10, {20, 0, 0, 0}), BmpResult::Damaged},
        {"pixels start 4 GiB on", patched(10, {0xFF, 0xFF, 0xFF, 0xFF}), BmpResult::Damaged},
        {"top-down RLE",
         [] {
             Bytes f = Headers(0, 54 + 1024, 2, -2, 8, 1, 0, 0);
             AppendTable(f, 256);
             Append(f, {0, 1});
             return f;
         }(),
         BmpResult::Damaged},
        {"tiny RLE file claiming a huge picture",
         [] {
             // Compressed data may be far shorter than the picture, so the file's length cannot
             // expose this size. The dimensions themselves, 2^32 pixels, must be refused.
             Bytes f = Headers(0, 54 + 1024, 65536, 65536, 8, 1, 0, 0);
             AppendTable(f, 256);
             Append(f, {0, 1});
             return f;
         }(),
         BmpResult::TooLarge},
        {"bit-field masks past the file", Headers(0, 54, 1, 1, 16, 3, 4, 0), BmpResult::Damaged},
        {"colour table past the file", Headers(0, 54, 1, 1, 8, 0, 4, 0), BmpResult::Damaged},
    };
    for (const Case& c : cases) {
        // A bitmap with a known size and pixel, so that a decoder which changes its target before
        // it has checked the file is caught.
        TBitmap out(5, 5, PixelFormat::pf24bit);
        out.ScanLine(0)[0] = 42;
        EXPECT_EQ(plat::DecodeBmp(c.file, out, nullptr), c.result) << c.name;
        EXPECT_EQ(out.Width(), 5) << c.name;
        EXPECT_EQ(out.ScanLine(0)[0], 42) << c.name;
    }

    // Every cut of a valid file fails cleanly; a table of more entries than
    // the depth can index is cut down to it.
    for (size_t n = 0; n < valid.size(); ++n) {
        TBitmap out;
        // Even n = 1085, which lacks only the last padding byte, must not be Ok.
        EXPECT_NE(plat::DecodeBmp(std::span(valid.data(), n), out), BmpResult::Ok) << n;
    }
    BmpInfo info;
    Decoded(patched(46, {0xFF, 0xFF, 0xFF, 0xFF}), &info);
    EXPECT_EQ(info.ColorCount, 256);
}

TEST(BmpRead, DamagedCopiesOfEveryKindNeverReadOutOfBounds)
{
    // Run under the sanitizers this finds any read past the data.
    std::vector<Bytes> seeds;
    {
        // The seeds are well-formed at first and use runs, absolute runs and deltas, so that a
        // changed byte lands in each branch of the run decoding.
        Bytes f = Headers(0, 54 + 1024, 7, 5, 8, 1, 0, 0);
        AppendTable(f, 256);
        Append(f, {3, 7, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 2, 1, 1, 2, 9, 0, 0, 0, 1});
        seeds.push_back(f);
    }
    {
        Bytes f = Headers(0, 54 + 64, 7, 5, 4, 2, 0, 0);
        AppendTable(f, 16);
        Append(f, {3, 0x12, 0, 0, 0, 5, 0xAB, 0xCD, 0xE0, 0, 0, 2, 3, 1, 9, 0x55, 0, 1});
        seeds.push_back(f);
    }
    {
        Bytes f = Headers(0, 66, 3, 3, 16, 3, 24, 0);
        Append32(f, 0xF800);
        Append32(f, 0x07E0);
        Append32(f, 0x001F);
        // Three 16-bit pixels take 6 bytes, padded to 8, and three rows make 24.
        f.resize(f.size() + 24, 0x5A);
        seeds.push_back(f);
    }
    for (const PixelFormat format : {PixelFormat::pf4bit, PixelFormat::pf24bit}) {
        TBitmap bmp(9, 4, format);
        seeds.push_back(plat::EncodeBmp(bmp));
    }
    // A fixed seed makes each run use the same damage, so a failure can be repeated.
    std::mt19937 rng(2024);
    for (const Bytes& seed : seeds) {
        for (int round = 0; round < 3000; ++round) {
            Bytes f = seed;
            const int flips = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < flips; ++k) {
                // Mostly the headers, where the sizes are.
                const size_t at = (rng() % 4) ? rng() % std::min<size_t>(f.size(), 70) : rng() % f.size();
                f[at] = static_cast<uint8_t>(rng());
            }
            // About one copy in eight is also cut, possibly to nothing. This comes after the byte
            // changes, which need a file that is not empty.
            if (rng() % 8 == 0)
                f.resize(rng() % f.size());
            TBitmap out;
            // The result is ignored because a changed copy may still be a valid picture; only the
            // memory accesses matter here.
            plat::DecodeBmp(f, out);
        }
    }
}

TEST(BmpFile, SaveAndLoadThroughFiles)
{
    const testsupport::TempDir dir("plat-bmp");
    const std::string path = dir.File("out.bmp");
    TBitmap bmp(3, 3, PixelFormat::pf8bit);
    FillTable(bmp);
    bmp.ScanLine(1)[1] = 77;
    plat::SaveBmpFile(bmp, path);
    TBitmap back;
    BmpInfo info;
    plat::LoadBmpFile(path, back, &info);
    EXPECT_TRUE(SamePixels(back, bmp));
    EXPECT_EQ(info.BitCount, 8);

    // The file functions report failure by throwing, where DecodeBmp returns a result.
    EXPECT_THROW(plat::LoadBmpFile(path + ".missing", back), plat::Error);
    EXPECT_THROW(plat::SaveBmpFile(bmp, dir.File("no/such/folder.bmp")), plat::Error);
    // Aimed at the good file on purpose: the empty bitmap must be refused before the existing
    // contents are lost, which the next load proves.
    EXPECT_THROW(plat::SaveBmpFile(TBitmap(0, 3, PixelFormat::pf24bit), path), plat::Error);
    plat::LoadBmpFile(path, back);  // the failed saves left the file whole
    EXPECT_TRUE(SamePixels(back, bmp));

    // The signature is right, but 13 bytes cannot even hold the 14-byte file header.
    testsupport::WriteText(path, "BM not really");
    EXPECT_THROW(plat::LoadBmpFile(path, back), plat::Error);
}
