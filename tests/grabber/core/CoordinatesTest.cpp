// The edit sync of the seven number fields and the exchange with Tilmo.
#include <gtest/gtest.h>

#include "grabber/core/Coordinates.h"

using namespace tinctor;

namespace {

// Fills the fields in the order given; the list may hold at most as many texts as there are
// fields.
TFieldTexts Texts(std::initializer_list<const char*> t)
{
    TFieldTexts out;
    size_t i = 0;
    for (const char* s : t)
        out[i++] = s;
    return out;
}

struct SyncCase {
    const char* name;
    TFieldTexts before;  // pal_x, pal_y, img_x, img_y, img_w, img_h, view_off
    bool grayscale;
    // What view_off falls back to when it, or a field read before it, is bad.
    int32_t previousSkip;
    TFieldTexts after;
};

TEST(EditSyncTest, ReadsRewritesAndStopsAtTheFirstBadField)
{
    // The expected texts show the reading order: view_off comes before the width rule, and img_h
    // after it. So a bad view_off leaves the width at 5 and resets img_h from 6 to 1, while a bad
    // img_h finds the width already raised to 6. The fallbacks are 0 for positions, 1 for sizes
    // and the previous skip for view_off.
    const SyncCase cases[] = {
        {"start texts", Texts({"512", "0", "512", "0", "512", "512", "0"}), false, 0,
         Texts({"512", "0", "512", "0", "512", "512", "0"})},
        {"hex and blanks", Texts({"$10", " 0x20", "x1F", "-4", "8", "2", "3"}), false, 0,
         Texts({"16", "32", "31", "-4", "8", "2", "3"})},
        {"odd width made even", Texts({"0", "0", "0", "0", "33", "5", "0"}), false, 0,
         Texts({"0", "0", "0", "0", "34", "5", "0"})},
        {"odd width kept in greyscale", Texts({"0", "0", "0", "0", "33", "5", "0"}), true, 0,
         Texts({"0", "0", "0", "0", "33", "5", "0"})},
        {"negative odd width", Texts({"0", "0", "0", "0", "-3", "1", "0"}), false, 0,
         Texts({"0", "0", "0", "0", "-2", "1", "0"})},
        {"bad img_x resets it and all after", Texts({"7", "8", "abc", "9", "5", "6", "4"}), false, 2,
         Texts({"7", "8", "0", "0", "1", "1", "2"})},
        {"bad view_off: width rule skipped", Texts({"1", "1", "1", "1", "5", "6", "abc"}), false, 3,
         Texts({"1", "1", "1", "1", "5", "1", "3"})},
        {"bad img_h after the width rule", Texts({"1", "1", "1", "1", "5", "zz", "0"}), false, 0,
         Texts({"1", "1", "1", "1", "6", "1", "0"})},
        {"bad first field", Texts({"", "8", "9", "9", "9", "9", "9"}), false, 5,
         Texts({"0", "0", "0", "0", "1", "1", "5"})},
    };
    // Taken by value because SyncFields rewrites the texts in place.
    for (SyncCase c : cases) {
        SyncFields(c.before, c.previousSkip, c.grayscale);
        EXPECT_EQ(c.before, c.after) << c.name;
    }
    // Different numbers show that each text reaches its own field; the even width keeps the
    // rounding out of it.
    TFieldTexts t = Texts({"1", "2", "3", "4", "6", "7", "8"});
    const TFieldValues v = SyncFields(t, 0, false);
    EXPECT_EQ(v, (TFieldValues{1, 2, 3, 4, 6, 7, 8}));
    // The widest odd width wraps around to the most negative one instead of failing.
    t = Texts({"0", "0", "0", "0", "2147483647", "1", "0"});
    EXPECT_EQ(SyncFields(t, 0, false).ImgW, INT32_MIN);
}

TEST(TilmoExchangeTest, SkippedRowsAndInclusiveCorners)
{
    // Tilmo's keys: PalPos.x, PalPos.y, OutPos1.x, OutPos1.y, OutPos2.x, OutPos2.y.
    const std::array<int32_t, 6> keys = {0, 480, 16, 32, 47, 95};
    // The second corner belongs to the rectangle, so the width is 47 - 16 + 1 = 32 and the height
    // 95 - 32 + 1 = 64. A skip moves both y positions down but leaves the size alone.
    EXPECT_EQ(FromTilmo(keys, 0), (std::array<int32_t, 6>{0, 480, 16, 32, 32, 64}));
    EXPECT_EQ(FromTilmo(keys, 10), (std::array<int32_t, 6>{0, 490, 16, 42, 32, 64}));
    EXPECT_EQ(FromTilmo({}, 7), (std::array<int32_t, 6>{0, 7, 0, 7, 1, 1}));

    TFieldValues v{0, 490, 16, 42, 32, 64, 10};
    // The skip comes off again: 42 - 10 = 32 for the top row and 42 + 64 - 1 - 10 = 95 for the
    // bottom one.
    EXPECT_EQ(ToTilmo(v), keys);
    // Rows above the skipped part go out negative, unclamped.
    v = TFieldValues{5, 3, 1, 2, 4, 4, 10};
    EXPECT_EQ(ToTilmo(v), (std::array<int32_t, 6>{5, -7, 1, -8, 4, -5}));
    // Values past the signed 32-bit range stop at its ends.
    const struct {
        // In the first case INT32_MAX + 2 - 1 would pass the end, so the right corner stays at
        // INT32_MAX; a negative skip pushes y upwards in the third.
        TFieldValues fields;
        std::array<int32_t, 6> keys;
    } saturated[] = {
        {{0, 0, INT32_MAX, 0, 2, 1, 0}, {0, 0, INT32_MAX, 0, INT32_MAX, 0}},
        {{0, INT32_MIN, 0, INT32_MIN, 1, 1, 1}, {0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN}},
        {{0, INT32_MAX, 0, INT32_MAX, 1, INT32_MAX, -1}, {0, INT32_MAX, 0, INT32_MAX, 0, INT32_MAX}},
        {{0, 0, INT32_MIN, 0, INT32_MIN, 1, 0}, {0, 0, INT32_MIN, 0, INT32_MIN, 0}},
    };
    for (const auto& c : saturated)
        EXPECT_EQ(ToTilmo(c.fields), c.keys);
    // Out and back gives the fields again, whatever the skip.
    for (int32_t skip : {0, 1, 100, 8192}) {
        // Values far from the 32-bit ends, as a saturated corner could not be turned back into its
        // size.
        const TFieldValues f{3, 500, 8, 600, 34, 20, skip};
        EXPECT_EQ(FromTilmo(ToTilmo(f), skip), (std::array<int32_t, 6>{3, 500, 8, 600, 34, 20})) << skip;
    }
}

TEST(TilmoExchangeTest, OddWidthFromTilmoIsMadeEvenByTheSync)
{
    // Corners 0 and 32 make a width of 33, which the sync raises to 34, so the corner sent back is
    // 33.
    const std::array<int32_t, 6> fields = FromTilmo({0, 0, 0, 0, 32, 0}, 0);
    TFieldTexts t;
    for (size_t i = 0; i < 6; ++i)
        t[i] = std::to_string(fields[i]);
    // FromTilmo gives six fields without the skip. Left empty, view_off would count as bad and the
    // width rule would be skipped.
    t[fViewOff] = "0";
    const TFieldValues v = SyncFields(t, 0, false);
    EXPECT_EQ(v.ImgW, 34);
    EXPECT_EQ(ToTilmo(v)[4], v.ImgX + 33);
}

}  // namespace
