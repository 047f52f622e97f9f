#include <gtest/gtest.h>

#include "grabber/core/PixelFormats.h"
#include "platform/Error.h"
#include "tests/grabber/core/CoreSupport.h"
#include "tests/support/Errors.h"

using namespace tinctor;
using namespace tinctor::test;
using testsupport::ErrorOf;

namespace {

// 8 x 3 words: word (1, 0) is 0x8123, the rest a pattern with some mask
// bits; row 2 serves as the palette row. Set mask bits are a dark red, as
// a plane loaded from the user's file may hold them.
uint16_t CutWord(int x, int y)
{
    return x == 1 && y == 0 ? 0x8123 : static_cast<uint16_t>(0x1357 * (x + 1) + 0x9E1 * y);
}

TPlanes CutPlanes() { return MakePlanes(8, 3, CutWord, RGB(1, 0, 0)); }

const TCoords kRect{.PalX = 0, .PalY = 2, .ImgX = 1, .ImgY = 0, .ImgW = 2, .ImgH = 2};

// Data values of the rectangle, k a word, row by row.
std::vector<std::vector<uint8_t>> Values(const TPlanes& p, int k, const TCoords& c)
{
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < c.ImgH; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < c.ImgW; ++x) {
            const uint16_t w = WordAt(p, c.ImgX + x, c.ImgY + y);
            const auto lo = static_cast<uint8_t>(w), hi = static_cast<uint8_t>(w >> 8);
            if (k == 2) {
                row.push_back(lo);
                row.push_back(hi);
            } else {
                for (uint8_t n : SplitNibbles(lo, hi))
                    row.push_back(n);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The whole 256-colour file a cut must leave, laid out by the BMP writer.
std::vector<uint8_t> ExpectedIndexedFile(const TPlanes& p, int k, TImageMode mode, const TCoords& c)
{
    const auto rows = Values(p, k, c);
    plat::TBitmap b(k * c.ImgW, c.ImgH, plat::PixelFormat::pf8bit);
    const auto& halftone = HalftonePalette();
    if (mode == TImageMode::Image8) {
        b.ColorTable() = halftone;
    } else {
        for (int i = 0; i < 256; ++i) {
            const uint32_t color = i < (k == 2 ? 256 : 16) ? GetPixel(p.ColorPlane, c.PalX + i, c.PalY) : kBlack;
            b.ColorTable()[static_cast<size_t>(i)] = plat::RGBQuad{Blue(color), Green(color), Red(color), 0};
        }
    }
    for (int y = 0; y < c.ImgH; ++y)
        for (int x = 0; x < k * c.ImgW; ++x) {
            const uint8_t v = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            b.ScanLine(y)[x] = mode == TImageMode::Palette8 ? NearestIndex(halftone, 256, v, v, v) : v;
        }
    return plat::EncodeBmp(b);
}

class IndexedCut : public ::testing::TestWithParam<IndexedCase> { };

TEST_P(IndexedCut, FileIsThePlatformLayoutWithTableAndIndicesAsTheModeSays)
{
    const auto [k, mode] = GetParam();
    TempDir dir;
    TPlanes p = CutPlanes();
    const TPlanes before = p;
    ASSERT_TRUE(CutIndexed(p, k, mode, kRect, Choose(dir.File("sky.bmp"))));
    const std::vector<uint8_t> bytes = ReadBytes(dir.File("sky.bmp"));
    EXPECT_EQ(bytes, ExpectedIndexedFile(before, k, mode, kRect));
    ASSERT_EQ(bytes.size(), 1078u + 2u * static_cast<size_t>(k) * 2u);
    if (mode != TImageMode::Palette8) {
        // Top picture row is the file's last row; it starts with word 0x8123.
        const size_t top = 1078 + 2 * static_cast<size_t>(k);
        if (k == 2)
            EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + top, bytes.begin() + top + 2)),
                      (std::vector<uint8_t>{0x23, 0x81}));
        else
            EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + top, bytes.begin() + top + 4)),
                      (std::vector<uint8_t>{3, 2, 1, 8}));
    }
    // No other file, the planes untouched, and the work bitmap holds the
    // exact grey picture at 24 bits.
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"sky.bmp"}));
    EXPECT_TRUE(SamePixels(p.ColorPlane, before.ColorPlane));
    EXPECT_TRUE(SamePixels(p.MaskPlane, before.MaskPlane));
    ASSERT_EQ(p.Work.Format(), plat::PixelFormat::pf24bit);
    EXPECT_EQ(GetPixel(p.Work, 0, 0), k == 2 ? RGB(0x23, 0x23, 0x23) : RGB(3, 3, 3));
}

INSTANTIATE_TEST_SUITE_P(Modes, IndexedCut,
                         ::testing::Values(IndexedCase{2, TImageMode::Image8}, IndexedCase{2, TImageMode::Palette8},
                                           IndexedCase{2, TImageMode::Full8}, IndexedCase{4, TImageMode::Image8},
                                           IndexedCase{4, TImageMode::Palette8}, IndexedCase{4, TImageMode::Full8}));

// The files of every 8- and 4-bit cut of a 16 x 4 pattern, in every mode,
// are those of the recorded runs (the palette row runs past the plane).
TEST(IndexedCut, EveryModeWritesTheRecordedFile)
{
    const TImageMode modes[] = {TImageMode::Grayscale, TImageMode::Image8, TImageMode::Palette8, TImageMode::Full8};
    const std::vector<std::vector<uint8_t>> golden = ReadRecords(std::string(TINCTOR_GOLDEN_DIR) + "/cuts.bin");
    ASSERT_EQ(golden.size(), 8u);
    size_t i = 0;
    const TCoords c{.PalX = 2, .PalY = 0, .ImgX = 3, .ImgY = 1, .ImgW = 6, .ImgH = 3};
    TempDir dir;
    for (int k : {2, 4})
        for (TImageMode mode : modes) {
            TPlanes p = MakePlanes(
                16, 4, [](int x, int y) { return static_cast<uint16_t>(0x2F1B * (x + 3) + 0x1C3 * y + (x * y << 9)); });
            ASSERT_TRUE(CutIndexed(p, k, mode, c, Choose(dir.File("cut.bmp"))));
            EXPECT_EQ(ReadBytes(dir.File("cut.bmp")), golden[i++]) << "k " << k << ", mode " << static_cast<int>(mode);
        }
}

TEST(IndexedCut, FourBitFullModeHasSixteenEntriesAndSmallIndices)
{
    TempDir dir;
    TPlanes p = CutPlanes();
    ASSERT_TRUE(ImgGet4(p, TImageMode::Full8, kRect, Choose(dir.File("c.bmp"))));
    const auto bytes = ReadBytes(dir.File("c.bmp"));
    for (size_t at = 54 + 16 * 4; at < 1078; ++at)
        ASSERT_EQ(bytes[at], 0) << at;
    for (size_t at = 1078; at < bytes.size(); ++at)
        ASSERT_LE(bytes[at], 15) << at;
    // Entries 8 to 15 lie past the 8-word plane: no colour, so white.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 54 + 8 * 4, bytes.begin() + 54 + 9 * 4)),
              (std::vector<uint8_t>{255, 255, 255, 0}));
}

TEST(IndexedCut, PaletteRowPastThePlaneIsWhite)
{
    TempDir dir;
    TPlanes p = MakePlanes(1024, 1, [](int x, int) { return static_cast<uint16_t>(x); });
    ASSERT_TRUE(ImgGet8(p, TImageMode::Full8, TCoords{.PalX = 1000, .PalY = 0, .ImgW = 2}, Choose(dir.File("c.bmp"))));
    const auto bytes = ReadBytes(dir.File("c.bmp"));
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = bytes.data() + 54 + 4 * i;
        const uint32_t expected = i < 24 ? GetPixel(p.ColorPlane, 1000 + i, 0) : kWhite;
        ASSERT_EQ(RGB(e[2], e[1], e[0]), expected) << i;
        ASSERT_EQ(e[3], 0);
    }
}

TEST(GrayscaleCut, GreyPixelsOfBytesAndNibblesIncludingWordsOutsideThePlanes)
{
    TempDir dir;
    TPlanes p = CutPlanes();
    // Odd width stays odd in greyscale mode; word 8 lies outside the planes.
    const TCoords c{.ImgX = 6, .ImgY = 0, .ImgW = 3, .ImgH = 1};
    p.ColorPlane = MakePlanes(8, 3, [](int x, int) { return x == 7 ? 0x8123 : 0; }).ColorPlane;
    MakeWorkPicture(p.MaskPlane, 8, 3);
    SetPixel(p.MaskPlane, 7, 0, RGB(0, 0, 1));
    ASSERT_TRUE(ImgGet8(p, TImageMode::Grayscale, c, Choose(dir.File("g.bmp"))));
    plat::BmpInfo info;
    plat::TBitmap g = Load(dir.File("g.bmp"), &info);
    EXPECT_EQ(info.BitCount, 24);
    const uint8_t eight[] = {0, 0, 0x23, 0x81, 255, 127};
    ASSERT_EQ(g.Width(), 6);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(GetPixel(g, x, 0), RGB(eight[x], eight[x], eight[x])) << x;

    ASSERT_TRUE(ImgGet4(p, TImageMode::Grayscale, c, Choose(dir.File("g.bmp"))));
    g = Load(dir.File("g.bmp"));
    const uint8_t four[] = {0, 0, 0, 0, 3, 2, 1, 8, 15, 15, 15, 7};
    ASSERT_EQ(g.Width(), 12);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(GetPixel(g, x, 0), RGB(four[x], four[x], four[x])) << x;
}

TEST(PictureCut, CancelWritesNothingAndKeepsThePicture)
{
    TempDir dir;
    TPlanes p = CutPlanes();
    EXPECT_FALSE(ImgGet8(p, TImageMode::Full8, kRect, Cancel()));
    EXPECT_FALSE(ImgGet4(p, TImageMode::Grayscale, kRect, Cancel()));
    EXPECT_TRUE(dir.Names().empty());
    EXPECT_EQ(p.Work.Width(), 8);
    EXPECT_EQ(GetPixel(p.Work, 2, 0), RGB(1, 1, 1));
}

TEST(PictureCut, Failures)
{
    TempDir dir;
    TPlanes p = CutPlanes();
    // A rectangle too large for memory, and a target that cannot be made.
    EXPECT_THROW(ImgGet8(p, TImageMode::Full8, TCoords{.ImgW = 1 << 30, .ImgH = 1 << 30}, Choose(dir.File("a.bmp"))),
                 plat::Error);
    EXPECT_THROW(ImgGet4(p, TImageMode::Full8, TCoords{.ImgW = INT32_MAX, .ImgH = 1}, Choose(dir.File("a.bmp"))),
                 plat::Error);
    EXPECT_THROW(ImgGet8(p, TImageMode::Full8, kRect, Choose(dir.File("missing/a.bmp"))), plat::Error);
    EXPECT_TRUE(dir.Names().empty());
    // A target that cannot be written keeps its old bytes, in every mode; the
    // work bitmap stays at 24 bits.
    WriteBytes(dir.File("b.bmp"), {1, 2, 3});
    std::filesystem::permissions(dir.File("b.bmp"), std::filesystem::perms::owner_read);
    // Greyscale goes through the bitmap writer, the others through the
    // indexed file's own; both name the file once.
    const std::string refused = "Cannot write file \"" + dir.File("b.bmp") + "\". Permission denied";
    for (TImageMode mode : {TImageMode::Grayscale, TImageMode::Image8, TImageMode::Palette8, TImageMode::Full8}) {
        EXPECT_EQ(ErrorOf([&] { ImgGet8(p, mode, kRect, Choose(dir.File("b.bmp"))); }), refused);
        EXPECT_EQ(ErrorOf([&] { ImgGet4(p, mode, kRect, Choose(dir.File("b.bmp"))); }), refused);
        EXPECT_EQ(ReadBytes(dir.File("b.bmp")), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(p.Work.Format(), plat::PixelFormat::pf24bit);
    }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"b.bmp"}));
    // No columns: nothing to write.
    EXPECT_THROW(ImgGet8(p, TImageMode::Grayscale, TCoords{.ImgW = 0, .ImgH = 1}, Choose(dir.File("c.bmp"))),
                 plat::Error);
}

}  // namespace
