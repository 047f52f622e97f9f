// Overlay marks on a small rendered fixture: which pixels each mode and
// depth colours, and which mark wins where they meet.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "viewer/core/Marks.h"

namespace tilmo {
namespace {

// In 15-bit colour this is 8 of 31 in each of the three channels.
constexpr uint16_t kBackground = 0x2108;  // a grey no mark uses

// With every pixel the same, any pixel that differs after DrawMarks was drawn by it.
plat::TBitmap Fixture()
{
    plat::TBitmap b(kVramWidth, kVramHeight, plat::PixelFormat::pf15bit);
    // ScanLine is indexed in bytes and a pixel takes two, hence 2 * x. Copying with memcpy avoids
    // reading or writing a uint16_t through a byte pointer.
    for (int y = 0; y < kVramHeight; ++y)
        for (int x = 0; x < kVramWidth; ++x)
            std::memcpy(b.ScanLine(y) + 2 * x, &kBackground, 2);
    return b;
}

uint16_t At(const plat::TBitmap& b, int x, int y)
{
    uint16_t w;
    std::memcpy(&w, b.ScanLine(y) + 2 * x, 2);
    return w;
}

// The limit itself is left out: Steps(64, 1024) holds 0, 64 and so on up to 960. The step must be
// positive or the loop does not end.
std::set<int> Steps(int step, int limit)
{
    std::set<int> s;
    for (int v = 0; v < limit; v += step)
        s.insert(v);
    return s;
}

struct MarkCase {
    const char* name;
    TInputMode mode;
    TBPP bpp;
    std::set<int> gridColumns;  // blue in every row
    std::set<int> gridRows;     // blue in every column
    bool outline;
    int markerCount;  // 0: no marker
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MarkCase;
// without it a failure would print the struct as raw bytes.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class MarksTable : public ::testing::TestWithParam<MarkCase> { };

// Every pixel of the picture against the expected marks, drawn in order
// grid/palette columns, outline, marker.
TEST_P(MarksTable, ColoursEveryPixelAsExpected)
{
    const MarkCase& c = GetParam();
    const TPoint p1{100, 40}, p2{300, 300};  // crosses grid lines at 128..256 and row 256
    const TPoint pal{256, 300};              // on the outline's bottom edge and a grid column
    plat::TBitmap b = Fixture();
    // Cases that expect no marker still pass a count of 16, so its absence has to follow from the
    // depth and not from a zero count.
    DrawMarks(b, c.mode, c.bpp, p1, p2, pal, c.markerCount ? c.markerCount : 16);

    int wrong = 0;
    for (int y = 0; y < kVramHeight; ++y)
        for (int x = 0; x < kVramWidth; ++x) {
            uint16_t want = kBackground;
            if (c.gridColumns.count(x) || c.gridRows.count(y))
                want = kGridColor;
            // Both corners are inclusive. Rows 40 and 300 are edge from x 100 to 300, and the rows
            // between only at x 100 and x 300.
            const bool onEdge = (y == p1.y || y == p2.y) ? (x >= p1.x && x <= p2.x)
                                                         : (y > p1.y && y < p2.y && (x == p1.x || x == p2.x));
            if (c.outline && onEdge)
                want = kOutlineColor;
            // With 16 colours the marker takes columns 256 to 271 of row 300 and the outline shows
            // again from 272 to 300; with 256 it runs on to column 511, past the corner.
            if (c.markerCount && y == pal.y && x >= pal.x && x < pal.x + c.markerCount)
                want = kMarkerColor;
            // The mismatch is tested first, so wrong counts every bad pixel while only the first
            // five are printed.
            if (At(b, x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << c.name << ": pixel " << x << "," << y << " is " << std::hex << At(b, x, y)
                              << ", expected " << want;
        }
    EXPECT_EQ(wrong, 0);
}

const std::set<int> kNone;

// The 24-bit output columns are written out because Steps(480, 1024) would add 960, which must
// stay unmarked. In palette mode the 15-bit and 24-bit depths expect no marks at all. The names
// become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, MarksTable,
    ::testing::Values(MarkCase{"output_4bpp", TInputMode::imOutput, TBPP::bpp04, Steps(64, 1024), {0, 256}, true, 16},
                      MarkCase{"output_8bpp", TInputMode::imOutput, TBPP::bpp08, Steps(64, 1024), {0, 256}, true, 256},
                      MarkCase{"output_15bpp", TInputMode::imOutput, TBPP::bpp15, Steps(64, 1024), {0, 256}, true, 0},
                      MarkCase{"output_24bpp", TInputMode::imOutput, TBPP::bpp24, {0, 480}, {0, 224, 448}, true, 0},
                      MarkCase{"palette_4bpp", TInputMode::imPalette, TBPP::bpp04, Steps(16, 1024), kNone, false, 16},
                      MarkCase{"palette_8bpp", TInputMode::imPalette, TBPP::bpp08, Steps(16, 1024), kNone, false, 256},
                      MarkCase{"palette_15bpp", TInputMode::imPalette, TBPP::bpp15, kNone, kNone, false, 0},
                      MarkCase{"palette_24bpp", TInputMode::imPalette, TBPP::bpp24, kNone, kNone, false, 0},
                      MarkCase{"scroll_8bpp", TInputMode::imInputScroll, TBPP::bpp08, kNone, kNone, true, 256},
                      MarkCase{"zoom_4bpp", TInputMode::imInputZoom, TBPP::bpp04, kNone, kNone, true, 16},
                      MarkCase{"zoom_24bpp", TInputMode::imInputZoom, TBPP::bpp24, kNone, kNone, true, 0}),
    [](const ::testing::TestParamInfo<MarkCase>& i) { return std::string(i.param.name); });

TEST(Marks, StepsOfTheGrid)
{
    EXPECT_EQ(GridSteps(TBPP::bpp04).column, 64);
    EXPECT_EQ(GridSteps(TBPP::bpp04).row, 256);
    EXPECT_EQ(GridSteps(TBPP::bpp24).column, 480);
    EXPECT_EQ(GridSteps(TBPP::bpp24).row, 224);
}

TEST(Marks, OneRowAndOneWordRectangles)
{
    plat::TBitmap b = Fixture();
    // Top and bottom edge share row 7, leaving no rows between for the sides. Scroll mode at 15
    // bits has neither grid nor marker, so the outline is the only colour that may appear.
    DrawMarks(b, TInputMode::imInputScroll, TBPP::bpp15, {10, 7}, {20, 7}, {0, 0}, 16);
    for (int x = 0; x < kVramWidth; ++x)
        EXPECT_EQ(At(b, x, 7), x >= 10 && x <= 20 ? kOutlineColor : kBackground) << x;
    EXPECT_EQ(At(b, 10, 6), kBackground);
    EXPECT_EQ(At(b, 10, 8), kBackground);

    b = Fixture();
    DrawMarks(b, TInputMode::imInputScroll, TBPP::bpp15, {5, 9}, {5, 9}, {0, 0}, 16);
    // Counting over the whole picture also catches a stray pixel far from the one expected at (5,
    // 9).
    int red = 0;
    for (int y = 0; y < kVramHeight; ++y)
        for (int x = 0; x < kVramWidth; ++x)
            red += At(b, x, y) == kOutlineColor;
    EXPECT_EQ(red, 1);
    EXPECT_EQ(At(b, 5, 9), kOutlineColor);
}

TEST(Marks, MarkerRunsToTheLastColumnAndCoversTheOthers)
{
    // The marker starts at 768 and is 256 long, so its last pixel is column 1023, which is also
    // the outline's corner. Column 767 still shows the outline over the grid row, and 699, left of
    // the outline, shows the bare grid row.
    plat::TBitmap b = Fixture();
    // The marker's row is the outline's top edge and a grid row.
    DrawMarks(b, TInputMode::imOutput, TBPP::bpp08, {700, 256}, {1023, 300}, {768, 256}, 256);
    EXPECT_EQ(At(b, 767, 256), kOutlineColor);
    EXPECT_EQ(At(b, 768, 256), kMarkerColor);
    EXPECT_EQ(At(b, 832, 256), kMarkerColor);  // grid column 832 too
    EXPECT_EQ(At(b, 1023, 256), kMarkerColor);
    EXPECT_EQ(At(b, 699, 256), kGridColor);
}

TEST(Marks, WildCornersAndOtherFormatsAreHarmless)
{
    plat::TBitmap b = Fixture();
    // The rectangle encloses the whole picture, so this also shows that its inside is not filled.
    // The marker's end, INT_MAX - 3 + 256, does not fit an int.
    DrawMarks(b, TInputMode::imInputScroll, TBPP::bpp08, {-5, -5}, {INT_MAX, INT_MAX}, {INT_MAX - 3, 600}, 256);
    // Every edge and the marker lie outside the picture: nothing is drawn.
    EXPECT_EQ(b.ByteSize(), Fixture().ByteSize());
    EXPECT_EQ(std::memcmp(b.Bits(), Fixture().Bits(), b.ByteSize()), 0);

    // An 8-bit picture has one byte per pixel, so writing 16-bit marks would spoil neighbouring
    // pixels; DrawMarks must leave it as created, all zero.
    plat::TBitmap eight(16, 16, plat::PixelFormat::pf8bit);
    DrawMarks(eight, TInputMode::imOutput, TBPP::bpp08, {0, 0}, {3, 3}, {0, 0}, 16);
    for (size_t i = 0; i < eight.ByteSize(); ++i)
        ASSERT_EQ(eight.Bits()[i], 0);
}

}  // namespace
}  // namespace tilmo
