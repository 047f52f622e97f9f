/*
 * Compares the bit and row routines with a plain per-pixel rule, and the two renderers with small
 * hand-made VRAM streams. A render test wraps a byte vector in a memory stream, renders it into a
 * bitmap, then reads raw scan lines or converts to a QImage to see the final colours. The stream
 * is laid out as 512 rows of 1024 words of 16 bits, so word x of row y sits at byte 2048 * y + 2 *
 * x. Words beyond the end of the stream must come out as 0.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstring>
#include <set>

#include "tools/SampleVram.h"
#include "viewer/core/Render.h"
#include "viewer/core/UShared.h"

using namespace tilmo;

namespace {
plat::TMemoryStream StreamOf(std::vector<uint8_t> bytes) { return plat::TMemoryStream(std::move(bytes)); }

// Here x counts 16-bit pixels, so this suits only 15-bit pictures. The copy through memcpy reads
// the word without an aligned pointer and in the byte order of the host.
uint16_t Word(const plat::TBitmap& b, int x, int y)
{
    uint16_t w;
    std::memcpy(&w, b.ScanLine(y) + 2 * x, 2);
    return w;
}
}  // namespace

TEST(BitRoutines, SwapRB15IsAnInvolutionThatDropsBit15)
{
    // The counter is wider than the tested word: a 16-bit counter would wrap from 65535 to 0 and
    // the loop would not end.
    for (uint32_t w = 0; w < 65536; ++w) {
        const auto v = static_cast<uint16_t>(w);
        const uint16_t d = SwapRB15(v);
        ASSERT_EQ(d & 0x8000, 0);
        ASSERT_EQ(SwapRB15(d), v & 0x7FFF);
        // Bits 5-9, the green part, stay where they are; only bits 0-4 and 10-14 trade places.
        ASSERT_EQ((d >> 5) & 31, (v >> 5) & 31);
    }
    EXPECT_EQ(SwapRB15(0x801F), 0x7C00);  // red with the flag: pure red, no flag
}

TEST(BitRoutines, ShiftBitsScalesByPowersOfTwo)
{
    struct Case {
        uint32_t v;
        int n;
        uint32_t want;
    };
    // A negative n shifts right and drops the low bits, so 5 by -3 gives 0 and 1023 by -1 gives
    // 511. A positive n shifts left: 5 by 3 gives 40.
    const Case cases[] = {{5, -3, 0}, {5, 3, 40}, {1024, -3, 128}, {1023, -1, 511}, {7, 0, 7}, {0x80000000u, -31, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ShiftBits(c.v, c.n), c.want) << c.v << " " << c.n;
    EXPECT_EQ((SwapRB24({1, 2, 3})), (std::array<uint8_t, 3>{3, 2, 1}));
}

TEST(BitRoutines, RowConversionsMatchThePixelRules)
{
    using Fn = void (*)(const uint8_t*, uint8_t*, size_t);
    struct Conversion {
        const char* name;
        Fn fn;
        size_t bytesPerUnit;
        void (*rule)(uint8_t*);
    };
    const Conversion conversions[] = {
        {"24", SwapRB24Row, 3, [](uint8_t* p) { std::swap(p[0], p[2]); }},
        {"15", SwapRB15Row, 2,
         [](uint8_t* p) {
             // The word is built low byte first by hand, so the rule holds on a host of either
             // byte order.
             const uint16_t d = SwapRB15(static_cast<uint16_t>(p[0] | (p[1] << 8)));
             p[0] = static_cast<uint8_t>(d);
             p[1] = static_cast<uint8_t>(d >> 8);
         }},
        {"4", SwapNibblesRow, 1, [](uint8_t* p) { p[0] = static_cast<uint8_t>((p[0] << 4) | (p[0] >> 4)); }},
    };
    // The fast row loops against the plain rule, in place and into another
    // row, at every length around their block sizes.
    for (const Conversion& cv : conversions)
        for (size_t n = 0; n <= 40; ++n) {
            // Eight spare bytes follow the n units, to show a write past the row. The longest row
            // is 128 bytes and 37 is odd, so the filler values in a row are all different and a
            // misplaced byte shows.
            std::vector<uint8_t> row(cv.bytesPerUnit * n + 8);
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = static_cast<uint8_t>(i * 37 + n);
            std::vector<uint8_t> want = row;
            for (size_t k = 0; k < n; ++k)
                cv.rule(want.data() + cv.bytesPerUnit * k);
            std::vector<uint8_t> inPlace = row;
            cv.fn(inPlace.data(), inPlace.data(), n);
            // The whole vector is compared, spare bytes included, so the in-place run is checked
            // for overrun too.
            ASSERT_EQ(inPlace, want) << cv.name << " " << n;
            std::vector<uint8_t> copy(row.size(), 0xEE);
            cv.fn(row.data(), copy.data(), n);
            const size_t used = cv.bytesPerUnit * n;
            ASSERT_TRUE(std::equal(want.begin(), want.begin() + static_cast<long>(used), copy.begin())) << cv.name << n;
            ASSERT_TRUE(
                std::all_of(copy.begin() + static_cast<long>(used), copy.end(), [](uint8_t b) { return b == 0xEE; }))
                << cv.name << " writes past its row at " << n;
        }
}

TEST(Render, DepthTable)
{
    struct Case {
        int w;
        TBPP bpp;
        int width;
        int shown;
    };
    // A word is 2 bytes, and only whole pixels count. 256 words are 512 bytes, which make 1024
    // pixels at 4 bits but 170 at 24 bits, using 510 bytes. 7 words are 14 bytes: 4 pixels, 12
    // bytes.
    const Case cases[] = {
        {256, TBPP::bpp04, 1024, 512},   {256, TBPP::bpp08, 512, 512}, {256, TBPP::bpp15, 256, 512},
        {256, TBPP::bpp24, 170, 510},    {7, TBPP::bpp24, 4, 12},      {1, TBPP::bpp24, 0, 0},
        {1024, TBPP::bpp08, 2048, 2048},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputPictureWidth(c.w, c.bpp), c.width) << c.w;
        EXPECT_EQ(ShownRowBytes(c.w, c.bpp), c.shown) << c.w;
    }
}

TEST(Render, VramWindowFromAShortInputIsBlackPastItsEnd)
{
    // 1000 bytes are 500 words, so row 0 has data in words 0 to 499 and nothing from 500 on.
    std::vector<uint8_t> bytes(1000, 0xFF);
    auto s = StreamOf(bytes);
    plat::TBitmap pic;
    RenderVram(s, 0, pic);
    ASSERT_EQ(pic.Width(), 1024);
    ASSERT_EQ(pic.Height(), 512);
    EXPECT_EQ(Word(pic, 499, 0), 0x7FFF);
    EXPECT_EQ(Word(pic, 500, 0), 0);
    EXPECT_EQ(Word(pic, 0, 1), 0);

    // The bitmap still holds the light pixels of the first render, so this also shows that old
    // content is cleared.
    auto empty = StreamOf({});
    RenderVram(empty, 0, pic);
    EXPECT_EQ(Word(pic, 0, 0), 0);
}

TEST(Render, VramWindowAtAnOffsetSwapsRedAndBlue)
{
    // A full window is 1024 * 512 * 2 = 1048576 bytes; the extra 4 keep it full when it starts at
    // byte 2.
    std::vector<uint8_t> bytes(1048576 + 4, 0);
    bytes[2] = 0x1F;  // word 0 at offset 2: red 31 with bit 15 set
    bytes[3] = 0x80;
    auto s = StreamOf(bytes);
    plat::TBitmap pic;
    RenderVram(s, 2, pic);
    EXPECT_EQ(Word(pic, 0, 0), 0x7C00);  // display word: red in bits 10-14
    EXPECT_EQ(pic.ToQImage().pixel(0, 0), qRgb(255, 0, 0));
}

TEST(Render, FourBitsShowTheLowNibbleLeft)
{
    std::vector<uint8_t> bytes(1048576, 0);
    bytes[0] = 0x21;
    auto s = StreamOf(bytes);
    plat::TBitmap pic;
    // Both corners belong to the rectangle, so equal corners select one word, which is 4 pixels of
    // 4 bits.
    RenderOutputRect(s, 0, {0, 0}, {0, 0}, TBPP::bpp04, pic);
    ASSERT_EQ(pic.Width(), 4);
    EXPECT_EQ(pic.ScanLine(0)[0], 0x12);  // index 1 left of index 2
    const QImage img = pic.ToQImage();
    EXPECT_EQ(img.pixelIndex(0, 0), 1);
    EXPECT_EQ(img.pixelIndex(1, 0), 2);
}

TEST(Render, TwentyFourBitsDropTheBytesThatMakeNoPixel)
{
    std::vector<uint8_t> bytes(1048576, 0);
    for (int i = 0; i < 14; ++i)
        bytes[static_cast<size_t>(2048 + 2 * 3 + i)] = static_cast<uint8_t>(i + 1);  // row 1, word 3
    auto s = StreamOf(bytes);
    plat::TBitmap pic;
    RenderOutputRect(s, 0, {3, 1}, {9, 2}, TBPP::bpp24, pic);  // w = 7
    ASSERT_EQ(pic.Width(), 4);
    ASSERT_EQ(pic.Height(), 2);
    // The 7 words hold the bytes 1 to 14. Four pixels take 12 of them, each triple reversed to
    // blue, green, red, and 13 and 14 are dropped.
    const uint8_t want[12] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
    EXPECT_EQ(std::memcmp(pic.ScanLine(0), want, 12), 0);
    EXPECT_EQ(pic.ToQImage().pixel(0, 0), qRgb(1, 2, 3));

    plat::TBitmap empty;
    // One word is 2 bytes, too few for a 3-byte pixel, so the width is 0 while the height stays at
    // 10 rows.
    RenderOutputRect(s, 0, {5, 0}, {5, 9}, TBPP::bpp24, empty);  // w = 1
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 10);
}

TEST(Render, FifteenBitOutputAndRowsPastTheEnd)
{
    // The stream stops 4 bytes into row 2. The rectangle starts at row 1, so stream row 2 is
    // picture row 1, and picture row 2 has no data at all.
    std::vector<uint8_t> bytes(2048 * 2 + 4, 0);
    bytes[2048 * 2 + 0] = 0x1F;  // row 2, word 0: red
    bytes[2048 * 2 + 2] = 0xE0;  // row 2, word 1: green
    bytes[2048 * 2 + 3] = 0x03;
    auto s = StreamOf(bytes);
    plat::TBitmap pic;
    RenderOutputRect(s, 0, {0, 1}, {3, 3}, TBPP::bpp15, pic);
    ASSERT_EQ(pic.Width(), 4);
    EXPECT_EQ(Word(pic, 0, 1), 0x7C00);
    EXPECT_EQ(Word(pic, 1, 1), 0x03E0);
    EXPECT_EQ(Word(pic, 2, 1), 0);  // past the end of the stream
    EXPECT_EQ(Word(pic, 0, 2), 0);
}

TEST(Render, SampleShowsSomethingAtEveryDepth)
{
    auto s = StreamOf(sample::MakeSampleVram());
    ASSERT_EQ(s.Size(), 1048576);
    using L = sample::Layout;
    plat::TBitmap pic;
    RenderOutputRect(s, 0, {L::kTex4X, 0}, {L::kTex4X + 255, 255}, TBPP::bpp04, pic);
    // The 4-bit picture uses every entry of its table.
    std::set<int> indices4;
    // Each byte gives two indices, its low and its high half; a set of 16 means that the values 0
    // to 15 all occur.
    for (int y = 0; y < pic.Height(); ++y)
        for (int b = 0; b < pic.BytesPerLine(); ++b)
            indices4.insert({pic.ScanLine(y)[b] & 15, pic.ScanLine(y)[b] >> 4});
    EXPECT_EQ(indices4.size(), 16u);
    RenderOutputRect(s, 0, {L::kTex8X, 0}, {L::kTex8X + 127, 255}, TBPP::bpp08, pic);
    EXPECT_NE(pic.ScanLine(10)[0], pic.ScanLine(10)[40]);
    plat::TBitmap vram;
    RenderVram(s, 0, vram);
    EXPECT_NE(Word(vram, L::kClut4X, L::kClut4Row), Word(vram, L::kClut4X + 1, L::kClut4Row));
    EXPECT_NE(Word(vram, L::kPic15X + 10, 10), Word(vram, L::kPic15X + 300, 200));
}
