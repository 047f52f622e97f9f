/*
 * Checks cuts from the colour and mask planes into BMP files, and puts back, in two forms. The
 * 15-bit form holds one word per pixel without bit 15; the 24-bit form packs three whole words
 * into two pixels, bit 15 going through the mask plane. Each test builds small planes, runs the
 * cut or put on a file in a temporary folder, then compares pixels or words.
 */
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "tests/grabber/core/CoreSupport.h"

using namespace tinctor;
using namespace tinctor::test;

namespace {

TEST(Cut15, ReducesEachChannelToFiveBitsAndShowsOutsideAsWhite)
{
    TempDir dir;
    TPlanes p = MakePlanes(2, 1, [](int, int) { return 0x8123; });
    SetPixel(p.ColorPlane, 0, 0, RGB(200, 10, 31));  // as a palette put leaves it
    ASSERT_TRUE(ImgGet15(p, TCoords{.ImgW = 3, .ImgH = 1}, Choose(dir.File("c.bmp"))));
    plat::BmpInfo info;
    const plat::TBitmap file = Load(dir.File("c.bmp"), &info);
    EXPECT_EQ(info.BitCount, 24);
    ASSERT_EQ(file.Width(), 3);
    // Each channel goes to the nearest of 32 levels, then its top bits are repeated below: 200 is
    // level 24, and 24 * 8 + 6 = 198; 31 is level 4, not 3, so 33.
    EXPECT_EQ(GetPixel(file, 0, 0), RGB(198, 8, 33));
    EXPECT_EQ(GetPixel(file, 1, 0), RGB(24, 74, 0));
    EXPECT_EQ(GetPixel(file, 2, 0), kWhite);
}

TEST(Put15, WritesTheReducedColourAndLeavesTheMask)
{
    TempDir dir;
    plat::SaveBmpFile(Picture24(3, 1, [](int x, int) { return x == 0 ? RGB(200, 10, 31) : RGB(24, 74, 0); }),
                      dir.File("p.bmp"));
    TPlanes p = MakePlanes(
        3, 2, [](int x, int) { return x == 1 ? 0x8000 : 0; }, RGB(0, 9, 0));
    const TPlanes before = p;
    ASSERT_TRUE(ImgPut15(p, TCoords{.ImgX = 1, .ImgY = 1, .ImgW = 7, .ImgH = 7}, Choose(dir.File("p.bmp"))));
    EXPECT_EQ(GetPixel(p.ColorPlane, 1, 1), RGB(198, 8, 33));
    EXPECT_EQ(GetPixel(p.ColorPlane, 2, 1), RGB(24, 74, 0));
    EXPECT_EQ(GetPixel(p.ColorPlane, 0, 1), kBlack);
    EXPECT_TRUE(SamePixels(p.MaskPlane, before.MaskPlane));
}

TEST(Cut24, ThreeWordsGiveTwoPixels)
{
    TempDir dir;
    const uint16_t words[] = {0x8123, 0x7FFF, 0x0001, 0x4444};
    TPlanes p = MakePlanes(
        4, 1, [&](int x, int) { return words[x]; }, RGB(5, 5, 5));
    ASSERT_TRUE(ImgGet24(p, TCoords{.ImgW = 5, .ImgH = 1}, Choose(dir.File("c.bmp"))));
    plat::TBitmap file = Load(dir.File("c.bmp"));
    ASSERT_EQ(file.Width(), 2);  // the last 5 mod 3 words are not used
    // Low byte first, the three words are the bytes 23 81 FF 7F 01 00, read as red, green, blue
    // twice. The 0x81 shows that a mask of RGB(5, 5, 5) counts as bit 15 set.
    EXPECT_EQ(GetPixel(file, 0, 0), RGB(35, 129, 255));
    EXPECT_EQ(GetPixel(file, 1, 0), RGB(127, 1, 0));

    // Outside both planes each word is 0x7FFF.
    ASSERT_TRUE(ImgGet24(p, TCoords{.ImgX = 10, .ImgW = 3, .ImgH = 1}, Choose(dir.File("o.bmp"))));
    file = Load(dir.File("o.bmp"));
    EXPECT_EQ(GetPixel(file, 0, 0), RGB(0xFF, 0x7F, 0xFF));
    EXPECT_EQ(GetPixel(file, 1, 0), RGB(0x7F, 0xFF, 0x7F));

    ASSERT_TRUE(ImgGet24(p, TCoords{.ImgW = 512, .ImgH = 1}, Choose(dir.File("w.bmp"))));
    // 512 words hold 170 whole groups, so 340 pixels; two words hold none, which throws.
    EXPECT_EQ(Load(dir.File("w.bmp")).Width(), 340);
    EXPECT_THROW(ImgGet24(p, TCoords{.ImgW = 2, .ImgH = 1}, Choose(dir.File("none.bmp"))), plat::Error);
}

TEST(Put24, TwoPixelsGiveThreeWordsAndAnOddLastColumnIsIgnored)
{
    TempDir dir;
    const uint32_t pixels[] = {RGB(35, 129, 255), RGB(127, 1, 0), RGB(1, 2, 3), RGB(4, 5, 6), RGB(9, 9, 9)};
    plat::SaveBmpFile(Picture24(5, 1, [&](int x, int) { return pixels[x]; }), dir.File("p.bmp"));
    TPlanes p = MakePlanes(
        8, 1, [](int, int) { return 0xD555; }, RGB(0, 0, 3));
    ASSERT_TRUE(ImgPut24(p, TCoords{.ImgX = 1}, Choose(dir.File("p.bmp"))));
    // Four pixels are 12 bytes, so six words land in columns 1 to 6; columns 0 and 7 must keep
    // their fill.
    const uint16_t expected[] = {0xD555, 0x8123, 0x7FFF, 0x0001, 0x0201, 0x0403, 0x0605, 0xD555};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(WordAt(p, x, 0), expected[x]) << x;
    EXPECT_EQ(GetPixel(p.MaskPlane, 1, 0), kWhite);
    EXPECT_EQ(GetPixel(p.MaskPlane, 2, 0), kBlack);
    EXPECT_EQ(GetPixel(p.MaskPlane, 0, 0), RGB(0, 0, 3));
}

TEST(TrueColor, CutThenPutGivesThePlanesBack)
{
    TempDir dir;
    // The cast wraps products above 0xFFFF, so the words in the rectangle have bit 15 both set and
    // clear.
    const auto word = [](int x, int y) { return static_cast<uint16_t>(0x3D27 * (x + 1) + 0x0F1 * y); };
    TPlanes source = MakePlanes(12, 3, word, RGB(1, 0, 0));
    const TCoords rect{.ImgX = 2, .ImgY = 1, .ImgW = 7, .ImgH = 2};  // 7 words: two groups of three
    ASSERT_TRUE(ImgGet24(source, rect, Choose(dir.File("t24.bmp"))));
    TPlanes target = MakePlanes(12, 3, [](int, int) { return 0; });
    ASSERT_TRUE(ImgPut24(target, rect, Choose(dir.File("t24.bmp"))));
    ASSERT_TRUE(ImgGet15(source, rect, Choose(dir.File("t15.bmp"))));
    TPlanes target15 = MakePlanes(12, 3, [](int, int) { return 0; });
    ASSERT_TRUE(ImgPut15(target15, rect, Choose(dir.File("t15.bmp"))));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) {
            // The 24-bit trip drops the seventh word, so column 8 stays 0 here but is filled in
            // the 15-bit trip.
            const bool in24 = y >= 1 && x >= 2 && x < 8;
            const bool in15 = y >= 1 && x >= 2 && x < 9;
            ASSERT_EQ(WordAt(target, x, y), in24 ? word(x, y) : 0) << x << "," << y;
            ASSERT_EQ(GetPixel(target.MaskPlane, x, y), in24 && (word(x, y) & 0x8000) ? kWhite : kBlack);
            ASSERT_EQ(WordAt(target15, x, y), in15 ? word(x, y) & 0x7FFF : 0) << x << "," << y;
        }
}

}  // namespace
