// Clamps of the output rectangle and palette position; zoom, drag and
// wheel arithmetic.
#include <gtest/gtest.h>

#include <climits>

#include "viewer/core/Selection.h"

using namespace tilmo;

namespace {

// Both corners belong to the rectangle. The first pair of deltas moves the whole rectangle, the
// second moves only the second corner. Deltas are 64 bits wide, so that values far beyond the int
// range can be passed.
struct RectCase {
    const char* name;
    TPoint p1, p2;
    int64_t dx1, dy1, dx2, dy2;
    TPoint want1, want2;
};

TEST(MoveOutputRect, ClampTable)
{
    // The first corner is moved and clamped to columns 0-1023 and rows 0-511. The second follows
    // at the old distance plus its own delta, and is then held between the first corner and the
    // edge. For {10, 5} {20, 9} moved by -50, the first stops at {0, 0} and the distance 10, 4
    // puts the second at {10, 4}. With the extreme loaded corners the distance is INT_MAX -
    // INT_MIN = 4294967295, which needs 64-bit arithmetic.
    const RectCase cases[] = {
        {"left at the edge changes nothing", {0, 0}, {255, 255}, -1, 0, 0, 0, {0, 0}, {255, 255}},
        {"up-left at the corner changes nothing", {0, 0}, {255, 255}, -64, -64, 0, 0, {0, 0}, {255, 255}},
        {"left stops and keeps the size", {10, 5}, {20, 9}, -50, -50, 0, 0, {0, 0}, {10, 4}},
        {"right shrinks against the edge", {1000, 0}, {1023, 9}, 1, 0, 0, 0, {1001, 0}, {1023, 9}},
        {"right down to one column", {1022, 0}, {1023, 9}, 5, 0, 0, 0, {1023, 0}, {1023, 9}},
        {"back from the edge keeps the smaller size", {1023, 0}, {1023, 9}, -1023, 0, 0, 0, {0, 0}, {0, 9}},
        {"down shrinks against the bottom", {0, 500}, {10, 511}, 0, 20, 0, 0, {0, 511}, {10, 511}},
        {"second corner never before the first", {10, 10}, {20, 20}, 0, 0, -50, 0, {10, 10}, {10, 20}},
        {"second corner grows to the edges", {10, 10}, {20, 20}, 0, 0, 5000, 5000, {10, 10}, {1023, 511}},
        {"loaded negative corner keeps the size", {-5, 3}, {100, 600}, 0, 0, 0, 0, {0, 3}, {105, 511}},
        {"loaded corners past the edge", {2000, 0}, {2100, 5}, 0, 0, 0, 0, {1023, 0}, {1023, 5}},
        {"loaded second corner before the first", {50, 60}, {10, 20}, 0, 0, 0, 0, {50, 60}, {50, 60}},
        {"extreme loaded values", {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, 0, 0, 0, 0, {0, 511}, {1023, 511}},
        {"extreme deltas", {5, 5}, {6, 6}, INT64_C(1) << 40, -(INT64_C(1) << 40), 0, 0, {1023, 0}, {1023, 1}},
    };
    for (const RectCase& c : cases) {
        TPoint p1 = c.p1, p2 = c.p2;
        MoveOutputRect(p1, p2, c.dx1, c.dy1, c.dx2, c.dy2);
        EXPECT_EQ(p1, c.want1) << c.name;
        EXPECT_EQ(p2, c.want2) << c.name;
    }
}

TEST(MoveOutputRect, TwentyThreeStepsToOneColumnThenStuck)
{
    // The rectangle is 24 columns wide. Each step takes its size from the result of the step
    // before, so it loses one column per call and after 23 steps only column 1023 is left.
    TPoint p1{1000, 0}, p2{1023, 9};
    for (int i = 0; i < 23; ++i)
        MoveOutputRect(p1, p2, 1, 0, 0, 0);
    EXPECT_EQ(p1, (TPoint{1023, 0}));
    EXPECT_EQ(p2, (TPoint{1023, 9}));
    MoveOutputRect(p1, p2, 1, 0, 0, 0);
    EXPECT_EQ(p1, (TPoint{1023, 0}));
}

// Here count is the number of palette entries, laid out along one row from pos; alt switches the
// column alignment off.
struct PalCase {
    const char* name;
    TPoint pos;
    int count;
    int64_t dx, dy;
    bool alt;
    TPoint want;
};

TEST(MovePalettePos, ClampAndAlignTable)
{
    // The last start column is 1024 - count, so that the entries fit in the row: 1008 for 16
    // colours, 768 for 256. Without Alt the column is also rounded down to a multiple of 16, as
    // 513 becomes 512. Rows are clamped to 0-511 and never aligned.
    const PalCase cases[] = {
        {"past the last column, 16 colours", {1020, 0}, 16, 0, 0, false, {1008, 0}},
        {"unaligned column aligns", {513, 0}, 16, 0, 0, false, {512, 0}},
        {"Alt keeps the column", {513, 0}, 16, 0, 0, true, {513, 0}},
        {"Alt still clamps", {1020, 0}, 16, 0, 0, true, {1008, 0}},
        {"row above the grid", {0, -4}, 16, 0, 0, false, {0, 0}},
        {"row below the grid", {0, 900}, 16, 0, 0, false, {0, 511}},
        {"256 colours stop at 768", {1000, 20}, 256, 0, 0, false, {768, 20}},
        {"Ctrl step right", {512, 0}, 16, 64, 0, false, {576, 0}},
        {"step right at the last column", {1008, 0}, 16, 16, 0, false, {1008, 0}},
        {"left of column 0", {5, 5}, 16, -16, -1, false, {0, 4}},
        {"extreme values", {INT_MAX, INT_MIN}, 16, INT64_C(1) << 40, -(INT64_C(1) << 40), true, {1008, 0}},
    };
    for (const PalCase& c : cases) {
        TPoint pos = c.pos;
        MovePalettePos(pos, c.count, c.dx, c.dy, c.alt);
        EXPECT_EQ(pos, c.want) << c.name;
    }
}

// The point x, y may lie outside the grid; left tells which of the two kinds of pick is made.
struct PickCase {
    const char* name;
    TPoint first, second;
    int64_t x, y;
    bool left;
    TPoint want1, want2;
};

TEST(PickPair, ClampTable)
{
    // A left pick puts the first corner at the clamped point and carries the second along. {50,
    // 50} {149, 59} has the distance 99, 9, so a pick at 1020, 5 puts the second corner at 1119,
    // 14, cut to {1023, 14}. A right pick moves only the second corner and holds each axis at or
    // after the first.
    const PickCase cases[] = {
        {"left drags the pair, shrinking at the edges", {50, 50}, {149, 59}, 1020, 5, true, {1020, 5}, {1023, 14}},
        {"left far off the grid", {50, 50}, {149, 59}, 5000, -7, true, {1023, 0}, {1023, 9}},
        {"left left of and above the grid", {50, 50}, {149, 59}, -30, -30, true, {0, 0}, {99, 9}},
        {"right before the first corner", {10, 10}, {20, 20}, 3, 3, false, {10, 10}, {10, 10}},
        {"right sets the second corner", {10, 10}, {20, 20}, 300, 40, false, {10, 10}, {300, 40}},
        {"right off the grid", {10, 10}, {20, 20}, 5000, -7, false, {10, 10}, {1023, 10}},
        {"right left of the first corner only", {10, 10}, {20, 20}, 3, 200, false, {10, 10}, {10, 200}},
    };
    for (const PickCase& c : cases) {
        TPoint a = c.first, b = c.second;
        PickPair(a, b, c.x, c.y, c.left);
        EXPECT_EQ(a, c.want1) << c.name;
        EXPECT_EQ(b, c.want2) << c.name;
    }
}

TEST(PickPair, PaletteColumnThroughTheClampAndAlignment)
{
    // Palette selection: the scratch second point is the end of the palette row.
    for (const auto& [count, alt, want] : {std::tuple{256, false, 768}, {16, false, 992}, {16, true, 1000}}) {
        TPoint pos{0, 0};
        TPoint end{pos.x + count - 1, pos.y};
        PickPair(pos, end, 1000, 20, true);
        // Zero deltas make this a pure clamp and alignment, needed because the pick itself can
        // leave the position at column 1000. With 256 colours that is clamped to 768; with 16 it
        // is rounded down to 62 * 16 = 992, or kept under Alt.
        MovePalettePos(pos, count, 0, 0, alt);
        EXPECT_EQ(pos, (TPoint{want, 20})) << count << " colours, Alt " << alt;
    }
}

TEST(Zoom, StepLimitsAndSizes)
{
    // The sum of both arguments must stay within -3 to 3: 0 + 3 passes, 3 + 1 = 4 does not.
    EXPECT_TRUE(ZoomStepAllowed(0, 3));
    EXPECT_FALSE(ZoomStepAllowed(0, 5));
    EXPECT_FALSE(ZoomStepAllowed(3, 1));
    EXPECT_FALSE(ZoomStepAllowed(-3, -1));
    EXPECT_TRUE(ZoomStepAllowed(-3, 1));
    EXPECT_FALSE(ZoomStepAllowed(0, INT_MIN));  // a hand-edited exponent
    EXPECT_FALSE(ZoomStepAllowed(0, INT_MAX));
    const int64_t sizes[] = {128, 256, 512, 1024, 2048, 4096, 8192};
    for (int t = -3; t <= 3; ++t)
        EXPECT_EQ(ZoomedSize(1024, t), sizes[t + 3]) << t;
    // Shrinking drops the fraction, so 5 / 8 gives 0, and a negative size counts as 0 before any
    // scaling shows.
    EXPECT_EQ(ZoomedSize(5, -3), 0);
    EXPECT_EQ(ZoomedSize(5, 3), 40);
    EXPECT_EQ(ZoomedSize(-5, 1), 0);
}

TEST(Zoom, PictureCoordinatesAtEachExponent)
{
    // A positive exponent divides by a power of two and rounds down, also below zero: -9 at
    // exponent 3 is -2. Rounding toward zero would turn -1 at exponent 1 into 0 and take a point
    // left of the picture for its first column. A negative exponent multiplies, so 37 at -3 is
    // 296.
    struct {
        int t;
        int64_t control, want;
    } const cases[] = {
        {0, 37, 37},   {1, 37, 18}, {2, 37, 9},  {3, 37, 4},  {-1, 37, 74},  {-2, 37, 148},
        {-3, 37, 296}, {1, -1, -1}, {3, -9, -2}, {2, -4, -1}, {-3, -2, -16}, {0, -5, -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureCoord(c.control, c.t), c.want) << c.control << " at " << c.t;
}

TEST(Zoom, AroundAPointWorkedExample)
{
    // 1024 x 512 at 1:1 in a pane of 800 x 250, left press at (600, 100).
    const int64_t x = ZoomedPoint(600, +1), y = ZoomedPoint(100, +1);
    EXPECT_EQ(ZoomedSize(1024, 1), 2048);
    EXPECT_EQ(ZoomedSize(512, 1), 1024);
    // The pressed point lands at 1200, 200 after doubling; subtracting half the pane, 400 and 125,
    // brings it to the middle.
    EXPECT_EQ(CentredScroll(x, 800), 800);
    EXPECT_EQ(CentredScroll(y, 250), 75);
    EXPECT_EQ(ZoomedPoint(601, -1), 300);
    // Both halves round down, 5 to 2 and 801 to 400. The result, -398, is not clamped here, so a
    // caller can get a negative scroll position.
    EXPECT_EQ(CentredScroll(ZoomedPoint(5, -1), 801), 2 - 400);
}

// The arguments are the scroll position, the press point, the picture size and the pane size, each
// with x before y.
TEST(DragBounds, PointerTravelsAsFarAsThePaneScrolls)
{
    // Picture 2048 x 1024, pane 800 x 250 scrolled to (100, 40), press at (500, 300).
    const TDragBounds b = DragBounds(100, 40, 500, 300, 2048, 1024, 800, 250);
    EXPECT_EQ(b.Right, 600);                // moving right by 100 scrolls to the left edge
    // The scroll range is 2048 - 800 = 1248, so the left bound is -648; a bound may lie outside
    // the pane.
    EXPECT_EQ(b.Left, 600 - (2048 - 800));  // moving left scrolls to the right end
    EXPECT_EQ(b.Bottom, 340);
    EXPECT_EQ(b.Top, 340 - (1024 - 250));
}

TEST(DragBounds, NarrowPictureHoldsThePointerOnThatAxis)
{
    // The picture is 512 wide in a pane of 800, so nothing scrolls sideways and both bounds equal
    // the press column. The height still scrolls, over 774 pixels.
    const TDragBounds b = DragBounds(0, 30, 200, 100, 512, 1024, 800, 250);
    EXPECT_EQ(b.Left, 200);
    EXPECT_EQ(b.Right, 200);
    EXPECT_EQ(b.Bottom - b.Top, 1024 - 250);
    const TDragBounds both = DragBounds(0, 0, 7, 9, 100, 100, 800, 250);
    EXPECT_EQ(both.Left, 7);
    EXPECT_EQ(both.Right, 7);
    EXPECT_EQ(both.Top, 9);
    EXPECT_EQ(both.Bottom, 9);
}

TEST(Wheel, SixtyFourPixelsPerMessageWhateverTheDelta)
{
    // Only the sign of the delta counts: positive scrolls toward the start, negative toward the
    // end, and 0 does not move.
    EXPECT_EQ(WheelScrollStep(120), -64);
    EXPECT_EQ(WheelScrollStep(1), -64);
    EXPECT_EQ(WheelScrollStep(960), -64);
    EXPECT_EQ(WheelScrollStep(-120), 64);
    EXPECT_EQ(WheelScrollStep(-3), 64);
    EXPECT_EQ(WheelScrollStep(0), 0);
}

}  // namespace
