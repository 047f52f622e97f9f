/*
 * Pins down the conversions between colours, five-bit components, 16-bit words with a mask bit,
 * nibbles and 24-bit pixel pairs. Worked examples fix exact values, and loops over whole input
 * ranges show that paired functions undo one another. The colour tests build on the two component
 * tables, which are checked first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "grabber/core/Conversions.h"

using namespace tinctor;

namespace {

// Lo is the low half: {0x23, 0x81} becomes 0x8123, so words compare as plain numbers.
uint16_t W(TWordBytes b) { return static_cast<uint16_t>(b.Lo | (b.Hi << 8)); }

TEST(ComponentTables, FiveToEightRepeatsTheTopBits)
{
    // The top bits fill the low ones, v * 8 + v / 4: 19 gives 152 + 4 = 156, and 31 reaches 255.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 8}, {4, 33}, {16, 132}, {19, 156}, {31, 255}};
    for (auto [v, e] : cases)
        EXPECT_EQ(FIVE_TO_EIGHT[static_cast<size_t>(v)], e) << v;
}

TEST(ComponentTables, EightToFiveIsTheNearestFiveBitValue)
{
    for (int x = 0; x < 256; ++x) {
        // No x scales to exactly halfway, since 62 * x is even and 255 times an odd number is odd,
        // so the 0.5 bound admits just one value.
        const double exact = 31.0 * x / 255.0;
        EXPECT_LE(std::fabs(exact - EIGHT_TO_FIVE[static_cast<size_t>(x)]), 0.5) << x;
    }
    const std::pair<int, int> ranges[] = {{0, 0},    {4, 0},    {5, 1},    {12, 1},   {13, 2},  {20, 2},
                                          {152, 18}, {243, 30}, {250, 30}, {251, 31}, {255, 31}};
    for (auto [x, e] : ranges)
        EXPECT_EQ(EIGHT_TO_FIVE[static_cast<size_t>(x)], e) << x;
}

TEST(ComponentTables, InvertEachOtherAndTimesEightComesBackLowAboveEighteen)
{
    for (int v = 0; v < 32; ++v) {
        EXPECT_EQ(EIGHT_TO_FIVE[FIVE_TO_EIGHT[static_cast<size_t>(v)]], v);
        // 18 * 8 = 144 scales to 17.51 and rounds back to 18, but 19 * 8 = 152 scales to 18.48 and
        // also gives 18.
        EXPECT_EQ(EIGHT_TO_FIVE[static_cast<size_t>(v * 8)], v <= 18 ? v : v - 1) << v;
    }
}

TEST(PackWord, Examples)
{
    // Red fills bits 0 to 4, green 5 to 9, blue 10 to 14, the mask bit 15: (24, 74, 0) reduces to
    // 3 and 9, and 3 + 9 * 32 + 0x8000 = 0x8123.
    struct Case {
        uint32_t color, mask;
        uint16_t word;
    } cases[] = {
        {RGB(255, 255, 255), kBlack, 0x7FFF},
        {RGB(255, 255, 255), RGB(1, 0, 0), 0xFFFF},
        {RGB(255, 255, 255), kNoColor, 0x7FFF},  // outside the mask plane: bit clear
        {RGB(8, 0, 0), kBlack, 1},
        {RGB(4, 0, 0), kBlack, 0},
        {RGB(132, 0, 0), kBlack, 16},
        {RGB(24, 74, 0), kWhite, 0x8123},
        {kNoColor, kNoColor, 0x7FFF},    // outside both planes
        {RGB(0, 0, 0), 0x80000000u, 0},  // negative masks never set the bit
    };
    for (const Case& c : cases)
        EXPECT_EQ(W(PackWord(c.color, c.mask)), c.word) << std::hex << c.color << " " << c.mask;
    EXPECT_EQ(PackWord(RGB(255, 255, 255), kWhite), (TWordBytes{255, 255}));
}

TEST(UnpackWord, Examples)
{
    EXPECT_EQ(UnpackWord(0, 128), (TColorMask{kBlack, kWhite}));
    EXPECT_EQ(UnpackWord(31, 0), (TColorMask{RGB(255, 0, 0), kBlack}));
    EXPECT_EQ(UnpackWord(0x23, 0x81), (TColorMask{RGB(24, 74, 0), kWhite}));
}

TEST(PackWord, EveryWordSurvivesUnpackAndPack)
{
    for (int w = 0; w < 65536; ++w) {
        const TColorMask cm = UnpackWord(static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8));
        ASSERT_EQ(W(PackWord(cm.Color, cm.Mask)), w);
        ASSERT_TRUE(cm.Mask == kWhite || cm.Mask == kBlack);
    }
}

TEST(PackWord, UnpackAfterPackReducesEachChannelToFiveBits)
{
    for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<uint8_t>(x);
        const uint8_t e = FIVE_TO_EIGHT[EIGHT_TO_FIVE[v]];
        // Green runs against red and blue, so a mix-up with them shows. A single unit of red in
        // the mask is enough to set the bit.
        const TWordBytes b = PackWord(RGB(v, static_cast<uint8_t>(255 - x), v), RGB(v, 0, 0));
        const TColorMask cm = UnpackWord(b.Lo, b.Hi);
        ASSERT_EQ(cm.Color, RGB(e, FIVE_TO_EIGHT[EIGHT_TO_FIVE[static_cast<size_t>(255 - x)]], e)) << x;
        ASSERT_EQ(cm.Mask, x > 0 ? kWhite : kBlack) << x;
        ASSERT_EQ(ReduceToFive(RGB(v, v, v)), RGB(e, e, e));
    }
    // 200 reduces to 24 and widens to 198, 10 goes through 1 to 8, and 31 through 4 to 33.
    EXPECT_EQ(ReduceToFive(RGB(200, 10, 31)), RGB(198, 8, 33));
    EXPECT_EQ(ReduceToFive(RGB(24, 74, 0)), RGB(24, 74, 0));
    EXPECT_EQ(ReduceToFive(kNoColor), kWhite);
}

TEST(Nibbles, SplitGivesLowNibbleFirstAndJoinInvertsIt)
{
    EXPECT_EQ(SplitNibbles(0x21, 0x43), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(SplitNibbles(0x23, 0x81), (std::array<uint8_t, 4>{3, 2, 1, 8}));
    EXPECT_EQ(JoinNibbles(1, 2, 3, 4), (TWordBytes{0x21, 0x43}));
    for (int w = 0; w < 65536; ++w) {
        const auto n = SplitNibbles(static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8));
        for (uint8_t v : n)
            ASSERT_LE(v, 15);
        ASSERT_EQ(W(JoinNibbles(n[0], n[1], n[2], n[3])), w);
    }
}

TEST(Pixels24, ThreeWordsAreTwoPixelsAndBack)
{
    // Words 513, 1027, 1541 are the bytes 1 to 6 in memory order.
    const std::array<uint8_t, 6> bytes{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(BytesToPixels24(bytes), (TPixelPair{RGB(1, 2, 3), RGB(4, 5, 6)}));
    EXPECT_EQ(PixelsToBytes24(RGB(1, 2, 3), RGB(4, 5, 6)), bytes);
    // 0x8123, 0x7FFF, 0x0001 and the two pixels they hold.
    const std::array<uint8_t, 6> words{0x23, 0x81, 0xFF, 0x7F, 0x01, 0x00};
    // The first pixel takes word one and the low byte of word two; the second takes the other
    // three bytes.
    EXPECT_EQ(BytesToPixels24(words), (TPixelPair{RGB(35, 129, 255), RGB(127, 1, 0)}));
    for (int i = 0; i < 256; ++i) {
        // The factors 7 and 13 are odd, so b and c also pass through all 256 byte values.
        const auto a = static_cast<uint8_t>(i), b = static_cast<uint8_t>(i * 7 + 3), c = static_cast<uint8_t>(i * 13);
        const std::array<uint8_t, 6> in{a, b, c, c, a, b};
        const TPixelPair pq = BytesToPixels24(in);
        ASSERT_EQ(PixelsToBytes24(pq.P, pq.Q), in);
    }
}

}  // namespace
