/*
 * Checks the bitmap helpers that the plane code rests on: bounded pixel access, reading a word
 * from two planes, changing a bitmap's depth, matching colours to the halftone palette and adding
 * a white column. Most tests build a small picture in memory, let a helper change it in place, and
 * read the result through GetPixel or the raw scan lines. Sizes and coordinates are passed as
 * 64-bit values, so several cases use numbers that would look valid if they were cut to 32 bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "grabber/core/PixelFormats.h"
#include "platform/Error.h"
#include "tests/grabber/core/CoreSupport.h"

using namespace tinctor;
using namespace tinctor::test;

namespace {

TEST(OutsidePixels, ReadAsNoColorAndWritesAreDropped)
{
    plat::TBitmap b = Picture24(3, 2,
                                [](int x, int y) { return RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 9); });
    const std::vector<uint8_t> before(b.Bits(), b.Bits() + b.ByteSize());
    // INT64_MIN cut to 32 bits is 0, a column inside the picture, so the range has to be checked
    // before any narrowing.
    const std::pair<int64_t, int64_t> outside[] = {
        {-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT64_MIN, 0}, {INT64_MAX, 1}, {int64_t{INT_MAX} + 1, 0}};
    for (auto [x, y] : outside) {
        EXPECT_EQ(GetPixel(b, x, y), kNoColor) << x << "," << y;
        SetPixel(b, x, y, RGB(1, 2, 3));
    }
    EXPECT_EQ(std::vector<uint8_t>(b.Bits(), b.Bits() + b.ByteSize()), before);
    EXPECT_EQ(GetPixel(b, 2, 1), RGB(2, 1, 9));
    // No colour written into a bitmap becomes black.
    SetPixel(b, 2, 1, kNoColor);
    EXPECT_EQ(GetPixel(b, 2, 1), kBlack);
}

TEST(OutsidePixels, AWordOutsideBothPlanesIs7FFF)
{
    const TPlanes p = MakePlanes(2, 2, [](int, int) { return 0x8000; });
    // A missing colour counts as 31 in each channel, which is 0x7FFF, and a missing mask pixel as
    // a clear bit, although the planes hold 0x8000 throughout.
    EXPECT_EQ(WordAt(p, 5, 0), 0x7FFF);
    EXPECT_EQ(WordAt(p, 0, -1), 0x7FFF);
    // Outside a narrower colour plane alone: 31s and the mask plane's bit.
    TPlanes q = p;
    // The colour plane is now one column wide while the mask plane still has two, so (1, 0) reads
    // as 0x7FFF plus the mask bit 0x8000.
    MakeWorkPicture(q.ColorPlane, 1, 2);
    EXPECT_EQ(WordAt(q, 1, 0), 0xFFFF);
}

TEST(OutsidePixels, OtherFormatsAreNeverTouched)
{
    plat::TBitmap b(4, 4, plat::PixelFormat::pf8bit);
    SetPixel(b, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(b.Bits()[0], 0);
    // The position is inside the bitmap, but its byte is a table index and not a colour, so it
    // reads like a pixel outside.
    EXPECT_EQ(GetPixel(b, 0, 0), kNoColor);
}

TEST(ConvertTo24, IndexedAndFifteenBitPictures)
{
    plat::TBitmap four(3, 1, plat::PixelFormat::pf4bit);
    // RGBQuad lists blue, green, red, so {3, 2, 1, 0} is RGB(1, 2, 3).
    four.ColorTable()[1] = plat::RGBQuad{3, 2, 1, 0};
    four.ColorTable()[2] = plat::RGBQuad{6, 5, 4, 0};
    four.ScanLine(0)[0] = 0x12;  // left pixel in the high nibble
    four.ScanLine(0)[1] = 0x10;
    ConvertTo24(four);
    EXPECT_EQ(four.Format(), plat::PixelFormat::pf24bit);
    EXPECT_EQ(GetPixel(four, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(four, 1, 0), RGB(4, 5, 6));
    EXPECT_EQ(GetPixel(four, 2, 0), RGB(1, 2, 3));

    plat::TBitmap eight = Picture8(2, 2, [](int x, int y) { return static_cast<uint8_t>(x + 10 * y); });
    ConvertTo24(eight);
    EXPECT_EQ(GetPixel(eight, 1, 1), RGB(11, 244, 5));

    plat::TBitmap fifteen(1, 1, plat::PixelFormat::pf15bit);
    const uint16_t v = (31 << 10) | (19 << 5) | 1;  // red 31, green 19, blue 1
    fifteen.ScanLine(0)[0] = static_cast<uint8_t>(v);
    fifteen.ScanLine(0)[1] = static_cast<uint8_t>(v >> 8);
    ConvertTo24(fifteen);
    // Five bits are stretched over the full range, not just shifted: 31 gives 255 and not 248, 19
    // gives 156 and not 152.
    EXPECT_EQ(GetPixel(fifteen, 0, 0), RGB(255, 156, 8));
}

TEST(MakeWorkPicture, NegativeSidesAreEmptyAndHugeOnesFail)
{
    plat::TBitmap b;
    MakeWorkPicture(b, -4, 3);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Format(), plat::PixelFormat::pf24bit);
    EXPECT_THROW(MakeWorkPicture(b, 4, int64_t{INT_MAX}), plat::Error);
    // This width is -4 when cut to 32 bits and would then pass as an empty picture instead of
    // failing.
    EXPECT_THROW(MakeWorkPicture(b, 4 * int64_t{INT_MAX}, 1), plat::Error);
    // Each side fits an int, but the pixels need 60000 * 60000 * 3 = 10,800,000,000 bytes.
    EXPECT_THROW(MakeWorkPicture(b, 60000, 60000), plat::Error);
}

TEST(LoadPicture24, BadFileFailsAndKeepsTheTarget)
{
    TempDir dir;
    plat::TBitmap target = Picture24(2, 1, [](int, int) { return RGB(7, 7, 7); });
    WriteBytes(dir.File("bad.bmp"), {'B', 'M', 0, 0});
    EXPECT_THROW(LoadPicture24(dir.File("bad.bmp"), target), plat::Error);
    EXPECT_THROW(LoadPicture24(dir.File("missing.bmp"), target), plat::Error);
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(GetPixel(target, 1, 0), RGB(7, 7, 7));
}

TEST(Halftone, GreysMapToNearbyGreysAndColoursStayNear)
{
    const auto& table = HalftonePalette();
    for (int v = 0; v < 256; ++v) {
        const auto g = static_cast<uint8_t>(v);
        const plat::RGBQuad q = table[NearestIndex(table, 256, g, g, g)];
        EXPECT_TRUE(q.red == q.green && q.green == q.blue) << v;
        // The greys of the colour cube are 51 apart, so a limit of 3 holds just because the table
        // has more greys outside the cube.
        EXPECT_LE(std::abs(q.red - v), 3) << v;
    }
    EXPECT_EQ(NearestIndex(table, 256, 255, 255, 255), 215);
    EXPECT_EQ(NearestIndex(table, 256, 0, 0, 0), 0);
    EXPECT_EQ(table[36 * 5 + 6 * 0 + 1], (plat::RGBQuad{51, 0, 255, 0}));
}

TEST(Halftone, QuickMatchEqualsAFullSearch)
{
    const auto& table = HalftonePalette();
    // The steps of 3, 5 and 2 give 86 * 52 * 128 = 572,416 colours, each compared with a search of
    // the whole table. The index itself must agree, so equally near entries have to be settled the
    // same way.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 2) {
                const auto R = static_cast<uint8_t>(r), G = static_cast<uint8_t>(g), B = static_cast<uint8_t>(b);
                ASSERT_EQ(NearestHalftoneIndex(R, G, B), NearestIndex(table, 256, R, G, B))
                    << r << "," << g << "," << b;
            }
    // Near-greys, with green off by at most 2, get a pass of their own, since there cube colours
    // and the extra greys compete closely.
    for (int v = 0; v < 256; ++v)
        for (int d = -2; d <= 2; ++d) {
            const auto V = static_cast<uint8_t>(v), W = static_cast<uint8_t>(std::clamp(v + d, 0, 255));
            ASSERT_EQ(NearestHalftoneIndex(V, W, V), NearestIndex(table, 256, V, W, V)) << v << "," << d;
        }
}

TEST(ConvertTo8, KeepsEightBitPicturesAndMatchesOthers)
{
    plat::TBitmap eight = Picture8(3, 1, [](int x, int) { return static_cast<uint8_t>(200 + x); });
    const plat::TBitmap copy = eight;
    // A picture that already has 8 bits keeps its own table; it is not matched to the halftone
    // palette.
    ConvertTo8(eight);
    EXPECT_EQ(std::vector<uint8_t>(eight.Bits(), eight.Bits() + eight.ByteSize()),
              std::vector<uint8_t>(copy.Bits(), copy.Bits() + copy.ByteSize()));
    EXPECT_EQ(eight.ColorTable(), copy.ColorTable());

    plat::TBitmap rgb = Picture24(2, 1, [](int x, int) { return x ? RGB(255, 0, 51) : RGB(253, 253, 253); });
    ConvertTo8(rgb);
    EXPECT_EQ(rgb.Format(), plat::PixelFormat::pf8bit);
    EXPECT_EQ(rgb.ColorTable(), HalftonePalette());
    EXPECT_EQ(rgb.ScanLine(0)[0], 215);
    EXPECT_EQ(rgb.ScanLine(0)[1], 36 * 5 + 1);
}

TEST(AddWhiteColumn, EachFormatKeepsItsPixelsAndAddsWhite)
{
    plat::TBitmap rgb = Picture24(1, 2, [](int, int y) { return RGB(1, 2, static_cast<uint8_t>(y)); });
    AddWhiteColumn(rgb);
    EXPECT_EQ(rgb.Width(), 2);
    EXPECT_EQ(GetPixel(rgb, 0, 1), RGB(1, 2, 1));
    EXPECT_EQ(GetPixel(rgb, 1, 1), kWhite);

    plat::TBitmap eight = Picture8(3, 1, [](int x, int) { return static_cast<uint8_t>(x + 1); });
    AddWhiteColumn(eight);
    ASSERT_EQ(eight.Width(), 4);
    EXPECT_EQ(eight.ScanLine(0)[2], 3);
    // This table has no pure white entry, so the new pixel takes the index nearest to white in the
    // picture's own table.
    EXPECT_EQ(eight.ScanLine(0)[3], NearestIndex(eight.ColorTable(), 256, 255, 255, 255));

    plat::TBitmap four(3, 1, plat::PixelFormat::pf4bit);
    four.ColorTable()[9] = plat::RGBQuad{255, 255, 255, 0};
    four.ScanLine(0)[0] = 0x12;
    four.ScanLine(0)[1] = 0x30;
    AddWhiteColumn(four);
    EXPECT_EQ(four.ScanLine(0)[0], 0x12);
    // The fourth pixel fills the low nibble that padded the odd row, so 0x30 becomes 0x39 and the
    // left pixel stays.
    EXPECT_EQ(four.ScanLine(0)[1], 0x39);

    plat::TBitmap fifteen(1, 1, plat::PixelFormat::pf15bit);
    AddWhiteColumn(fifteen);
    // Converting first lets the 15-bit pixels be read as colours; white, 31 in each channel, comes
    // out as 255.
    ConvertTo24(fifteen);
    EXPECT_EQ(GetPixel(fifteen, 0, 0), kBlack);
    EXPECT_EQ(GetPixel(fifteen, 1, 0), kWhite);
}

}  // namespace
