/*
 * Tests the palette cuts, which copy a run of colour plane pixels through the work bitmap into a
 * BMP file, and the puts, which copy a file's pixels back into the plane. The tests build small
 * planes, pass coordinates and a file chooser, then compare the file, the planes and the work
 * bitmap with what is expected. A cancelled choice returns false, whereas a file that cannot be
 * read or written throws plat::Error.
 */
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "tests/grabber/core/CoreSupport.h"

using namespace tinctor;
using namespace tinctor::test;

namespace {

// A colour plane whose pixel x of row y is (x mod 256, x / 256, y).
TPlanes PalettePlanes(int w, int h)
{
    // Each pixel's colour tells where it came from, up to 256 rows: (132, 3, 1) is column 3 * 256
    // + 132 = 900 of row 1.
    TPlanes p;
    MakeWorkPicture(p.ColorPlane, w, h);
    MakeWorkPicture(p.MaskPlane, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(p.ColorPlane, x, y,
                     RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(x / 256), static_cast<uint8_t>(y)));
    return p;
}

TEST(PalGet, RowPastThePlaneEdgeIsBlackAndTheFileIs256By1)
{
    TempDir dir;
    TPlanes p = PalettePlanes(1024, 2);
    ASSERT_TRUE(PalGet8(p, TCoords{.PalX = 900, .PalY = 1}, Choose(dir.File("pal.bmp"))));
    plat::BmpInfo info;
    plat::TBitmap file = Load(dir.File("pal.bmp"), &info);
    ASSERT_EQ(info.BitCount, 24);
    ASSERT_EQ(file.Width(), 256);
    ASSERT_EQ(file.Height(), 1);
    // From column 900 the 1024-wide plane has 124 pixels left; the other 132 entries are black.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(GetPixel(file, i, 0), i < 124 ? RGB(static_cast<uint8_t>(900 + i), 3, 1) : kBlack) << i;

    // The 4-bit cut takes 16 colours, yet its file is still 256 pixels wide.
    ASSERT_TRUE(PalGet4(p, TCoords{.PalX = 0, .PalY = 0}, Choose(dir.File("pal4.bmp"))));
    file = Load(dir.File("pal4.bmp"));
    ASSERT_EQ(file.Width(), 256);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(GetPixel(file, i, 0), i < 16 ? RGB(static_cast<uint8_t>(i), 0, 0) : kBlack) << i;
    // The exact set of names also shows that no temporary file stays behind.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"pal.bmp", "pal4.bmp"}));
}

TEST(PalGet, CancelWritesNothingAndKeepsTheRow)
{
    TempDir dir;
    TPlanes p = PalettePlanes(16, 1);
    EXPECT_FALSE(PalGet8(p, TCoords{.PalX = 2}, Cancel()));
    EXPECT_TRUE(dir.Names().empty());
    // The row is in the work bitmap even without a file: 256 wide although the plane has 16
    // columns, and starting at column 2.
    EXPECT_EQ(p.Work.Width(), 256);
    EXPECT_EQ(GetPixel(p.Work, 0, 0), RGB(2, 0, 0));
}

TEST(PalPut, CopiesColoursUnreducedAndMissingPixelsBecomeBlack)
{
    TempDir dir;
    TPlanes p = PalettePlanes(300, 2);
    const TPlanes before = p;
    // The first colour is not one that five bits can hold; reduced, it would be (198, 8, 33), so
    // the checks below would notice.
    plat::SaveBmpFile(Picture24(16, 1, [](int x, int) { return x == 0 ? RGB(200, 10, 31) : RGB(1, 2, 3); }),
                      dir.File("p16.bmp"));
    ASSERT_TRUE(PalPut8(p, TCoords{.PalX = 10, .PalY = 1}, Choose(dir.File("p16.bmp"))));
    EXPECT_EQ(p.ImportPath, dir.File("p16.bmp"));
    for (int x = 0; x < 300; ++x) {
        // A put covers 256 columns, here 10 to 265. The file fills 10 to 25, the rest up to 265
        // turn black, and both sides stay as they were.
        const uint32_t e = x < 10 || x >= 266 ? GetPixel(before.ColorPlane, x, 1)
                           : x == 10          ? RGB(200, 10, 31)
                           : x < 26           ? RGB(1, 2, 3)
                                              : kBlack;
        ASSERT_EQ(GetPixel(p.ColorPlane, x, 1), e) << x;
        ASSERT_EQ(GetPixel(p.ColorPlane, x, 0), GetPixel(before.ColorPlane, x, 0));
    }
    EXPECT_TRUE(SamePixels(p.MaskPlane, before.MaskPlane));
    // ... and a palette cut gives the colour back exactly.
    ASSERT_TRUE(PalGet8(p, TCoords{.PalX = 10, .PalY = 1}, Choose(dir.File("back.bmp"))));
    EXPECT_EQ(GetPixel(Load(dir.File("back.bmp")), 0, 0), RGB(200, 10, 31));
}

TEST(PalPut, FourBitTakesSixteenAndIndexedPicturesGiveTheirColours)
{
    TempDir dir;
    TPlanes p = PalettePlanes(300, 1);
    const TPlanes before = p;
    // Pixel x holds index 255 - x, so the first one must arrive as table entry 255, (255, 0, 127),
    // and not as a grey index.
    plat::SaveBmpFile(Picture8(256, 1, [](int x, int) { return static_cast<uint8_t>(255 - x); }), dir.File("p8.bmp"));
    ASSERT_TRUE(PalPut4(p, TCoords{}, Choose(dir.File("p8.bmp"))));
    for (int x = 0; x < 300; ++x) {
        const uint8_t i = static_cast<uint8_t>(255 - x);
        // The file has 256 pixels, but the 4-bit put stops after 16 and leaves the rest of the row
        // alone.
        ASSERT_EQ(GetPixel(p.ColorPlane, x, 0), x < 16
                                                    ? RGB(i, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2))
                                                    : GetPixel(before.ColorPlane, x, 0))
            << x;
    }
}

TEST(PalPut, OutsideThePlaneChangesNothingAndNeedsNoError)
{
    TempDir dir;
    TPlanes p = PalettePlanes(64, 2);
    const TPlanes before = p;
    plat::SaveBmpFile(Picture24(256, 1, [](int, int) { return RGB(9, 9, 9); }), dir.File("p.bmp"));
    // Row 2 is the first below a two-row plane. The extreme values check that adding a column to
    // the position cannot wrap back into the plane.
    EXPECT_TRUE(PalPut8(p, TCoords{.PalX = 0, .PalY = 2}, Choose(dir.File("p.bmp"))));
    EXPECT_TRUE(PalPut8(p, TCoords{.PalX = INT32_MAX, .PalY = 0}, Choose(dir.File("p.bmp"))));
    EXPECT_TRUE(PalPut8(p, TCoords{.PalX = 0, .PalY = INT32_MIN}, Choose(dir.File("p.bmp"))));
    EXPECT_TRUE(SamePixels(p.ColorPlane, before.ColorPlane));
}

TEST(PalPut, CancelAndBadFiles)
{
    TempDir dir;
    TPlanes p = PalettePlanes(64, 1);
    const TPlanes before = p;
    EXPECT_FALSE(PalPut8(p, TCoords{}, Cancel()));
    EXPECT_TRUE(p.ImportPath.empty());
    // The signature is right, but five bytes are fewer than the 14 of a BMP file header, so
    // loading must fail.
    WriteBytes(dir.File("bad.bmp"), {'B', 'M', 1, 2, 3});
    EXPECT_THROW(PalPut8(p, TCoords{}, Choose(dir.File("bad.bmp"))), plat::Error);
    // The failed file is the import path now; planes and work bitmap are kept.
    EXPECT_EQ(p.ImportPath, dir.File("bad.bmp"));
    EXPECT_THROW(PalPut4(p, TCoords{}, Choose(dir.File("none.bmp"))), plat::Error);
    EXPECT_TRUE(SamePixels(p.ColorPlane, before.ColorPlane));
    EXPECT_TRUE(SamePixels(p.Work, before.Work));
}

TEST(PalGet, UnwritableTargetFails)
{
    TempDir dir;
    TPlanes p = PalettePlanes(16, 1);
    // The parent folders do not exist, so a chosen name alone is not enough and the cut must throw
    // instead of returning false as a cancel does.
    EXPECT_THROW(PalGet8(p, TCoords{}, Choose(dir.File("no/such/folder.bmp"))), plat::Error);
}

}  // namespace
