// The current palette read from the rendered video-memory picture, and the
// colour tables made from it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Stream.h"
#include "viewer/core/ColorTables.h"
#include "viewer/core/Marks.h"
#include "viewer/core/Render.h"

namespace tilmo {
namespace {

// For i from 0 to 255 the values are all different and the mask cuts nothing off (255 * 97 =
// 24735), so an entry read from the wrong column shows up. Expected(0) is 0, the same as a cleared
// entry.
uint16_t Expected(int i) { return static_cast<uint16_t>((i * 97) & 0x7FFF); }

// A VRAM window whose row 300 holds Expected(i), with bit 15 set on every
// other word, at column 256 + i, and 0x1234 elsewhere.
plat::TBitmap RenderedFixture()
{
    std::vector<uint8_t> bytes(kVramBytes);
    for (int r = 0; r < kVramHeight; ++r)
        for (int x = 0; x < kVramWidth; ++x) {
            uint16_t w = 0x1234;
            if (r == 300 && x >= 256 && x < 512) {
                const int i = x - 256;
                // Odd entries carry bit 15: entry 1 is stored as 0x8061 and must come back as
                // 0x0061, which is 97.
                w = static_cast<uint16_t>(Expected(i) | ((i & 1) << 15));
            }
            std::memcpy(bytes.data() + r * kVramRowBytes + 2 * x, &w, 2);
        }
    plat::TMemoryStream in(std::move(bytes));
    plat::TBitmap vram(kVramWidth, kVramHeight, plat::PixelFormat::pf15bit);
    // The picture is made by RenderVram instead of being filled by hand, so the palette tests read
    // pixels in the layout that rendering leaves.
    RenderVram(in, 0, vram);
    return vram;
}

TEST(ColorTables, EntryIsEachComponentTimesEight)
{
    // RGBQuad lists blue, green, red, reserved, so the low five bits of a word end up third. A
    // full component is 31 * 8 = 248, not 255.
    EXPECT_EQ(PaletteEntryColor(0x7FFF), (plat::RGBQuad{248, 248, 248, 0}));
    EXPECT_EQ(PaletteEntryColor(0x001F), (plat::RGBQuad{0, 0, 248, 0}));  // red in VRAM is red
    EXPECT_EQ(PaletteEntryColor(0x7C00), (plat::RGBQuad{248, 0, 0, 0}));
    // The counter is wider than the word it tests: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (uint32_t w = 0; w <= 0xFFFF; ++w) {
        const plat::RGBQuad q = PaletteEntryColor(static_cast<uint16_t>(w));
        ASSERT_EQ(q.red, (w & 31) * 8) << w;
        ASSERT_EQ(q.green, ((w >> 5) & 31) * 8) << w;
        ASSERT_EQ(q.blue, ((w >> 10) & 31) * 8) << w;
        ASSERT_EQ(q.reserved, 0) << w;
        ASSERT_EQ(q, PaletteEntryColor(static_cast<uint16_t>(w & 0x7FFF))) << "bit 15 reached the table";
    }
}

TEST(ColorTables, ReadsSixteenOrTwoHundredFiftySixWordsWithBit15Clear)
{
    const plat::TBitmap vram = RenderedFixture();
    TPalette pal;
    // The fill makes stale entries visible: after a read of 16 words, entries 16 to 255 must be 0,
    // not 0xFFFF.
    pal.fill(0xFFFF);
    ReadPalette(vram, {256, 300}, 16, pal);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(pal[static_cast<size_t>(i)], i < 16 ? Expected(i) : 0) << i;

    ReadPalette(vram, {256, 300}, 256, pal);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(pal[static_cast<size_t>(i)], Expected(i)) << i;

    // Column 768 with 256 colours ends on the last column.
    ReadPalette(vram, {768, 300}, 256, pal);
    // 768 + 255 = 1023, and row 300 holds the filler word from column 512 on.
    EXPECT_EQ(pal[255], 0x1234);
}

TEST(ColorTables, PositionsOutsideThePictureReadAsZero)
{
    const plat::TBitmap vram = RenderedFixture();
    TPalette pal;
    // Entry 23 falls on column 1023, the last one; entry 24 would be column 1024 and must not run
    // on into the next row.
    ReadPalette(vram, {1000, 0}, 256, pal);
    EXPECT_EQ(pal[23], 0x1234);
    EXPECT_EQ(pal[24], 0);
    EXPECT_EQ(pal[255], 0);
    // Rows count from 0 to 511, so row 512 is the first one below the picture.
    ReadPalette(vram, {0, 512}, 16, pal);
    EXPECT_EQ(pal[0], 0);
    // Here the position is inside the picture, but the pixels are 8 bits wide instead of 15-bit
    // words; the entry is expected to be zero.
    ReadPalette(plat::TBitmap(4, 4, plat::PixelFormat::pf8bit), {0, 0}, 16, pal);
    EXPECT_EQ(pal[0], 0);
}

// The order of a redraw: render, colour tables, then marks. The palette
// holds the VRAM words although the marker covers its row afterwards.
TEST(ColorTables, PaletteIsReadBeforeTheMarks)
{
    plat::TBitmap vram = RenderedFixture();
    plat::TBitmap output(8, 1, plat::PixelFormat::pf8bit);
    plat::TBitmap palettePicture(16, 16, plat::PixelFormat::pf8bit);
    TPalette pal;
    UpdateColorTables(vram, {256, 300}, 256, TBPP::bpp08, pal, output, &palettePicture);
    // The marks are given the same palette position and count, so they are drawn over the words
    // just read.
    DrawMarks(vram, TInputMode::imOutput, TBPP::bpp08, {0, 0}, {255, 255}, {256, 300}, 256);

    uint16_t marked;
    std::memcpy(&marked, vram.ScanLine(300) + 2 * 256, 2);
    // This proves that the marker really replaced the first palette word; without it the loop
    // below could pass with no overlap at all.
    ASSERT_EQ(marked, kMarkerColor);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(pal[static_cast<size_t>(i)], Expected(i)) << i;
        ASSERT_EQ(output.ColorTable()[static_cast<size_t>(i)], PaletteEntryColor(Expected(i))) << i;
        ASSERT_EQ(palettePicture.ColorTable()[static_cast<size_t>(i)], PaletteEntryColor(Expected(i))) << i;
    }
}

TEST(ColorTables, FourBitsGiveSixteenColoursAndBlackCells)
{
    const plat::TBitmap vram = RenderedFixture();
    plat::TBitmap output(8, 1, plat::PixelFormat::pf4bit);
    plat::TBitmap palettePicture(16, 16, plat::PixelFormat::pf8bit);
    TPalette pal;
    // Starting one column later makes entry i hold Expected(i + 1), so entry 0 is 97 and can be
    // told from a cleared entry. Entry 15 is Expected(16), and from 16 on both colour tables must
    // be black.
    UpdateColorTables(vram, {257, 300}, 16, TBPP::bpp04, pal, output, &palettePicture);
    for (int i = 0; i < 256; ++i) {
        const plat::RGBQuad want = i < 16 ? PaletteEntryColor(Expected(i + 1)) : plat::RGBQuad{};
        ASSERT_EQ(output.ColorTable()[static_cast<size_t>(i)], want) << i;
        ASSERT_EQ(palettePicture.ColorTable()[static_cast<size_t>(i)], want) << i;
    }
}

// At 15 and 24 bits the count of the last indexed depth stays: the palette
// and the palette window's table are still made, the output picture's
// table is left alone.
TEST(ColorTables, DirectDepthsKeepTheCountAndLeaveTheOutputTable)
{
    const plat::TBitmap vram = RenderedFixture();
    for (const TBPP bpp : {TBPP::bpp15, TBPP::bpp24}) {
        plat::TBitmap output(4, 1, plat::PixelFormat::pf24bit);
        // No palette word can give this colour: components made from one are multiples of 8 and
        // reserved is 0. If it survives, the table was not written.
        output.ColorTable()[0] = plat::RGBQuad{1, 2, 3, 4};
        plat::TBitmap palettePicture(16, 16, plat::PixelFormat::pf8bit);
        TPalette pal;
        UpdateColorTables(vram, {256, 300}, 256, bpp, pal, output, &palettePicture);
        EXPECT_EQ(output.ColorTable()[0], (plat::RGBQuad{1, 2, 3, 4}));
        EXPECT_EQ(pal[255], Expected(255));
        EXPECT_EQ(palettePicture.ColorTable()[255], PaletteEntryColor(Expected(255)));

        // The second call reuses pal with a smaller count, so entry 16 must drop from Expected(16)
        // = 1552 to 0. It also passes no palette picture, which is allowed.
        UpdateColorTables(vram, {256, 300}, 16, bpp, pal, output, nullptr);
        EXPECT_EQ(pal[15], Expected(15));
        EXPECT_EQ(pal[16], 0);
    }
}

TEST(ColorTables, BlackPictureGivesABlackPalette)
{
    const plat::TBitmap vram(kVramWidth, kVramHeight, plat::PixelFormat::pf15bit);
    plat::TBitmap output(8, 1, plat::PixelFormat::pf8bit);
    // Both tables start with non-zero values, so the zeros checked below must come from the
    // update. Only 16 colours are asked for, yet all 256 entries of each table have to be
    // replaced.
    output.ColorTable().fill(plat::RGBQuad{9, 9, 9, 0});
    TPalette pal;
    pal.fill(7);
    UpdateColorTables(vram, {0, 0}, 16, TBPP::bpp08, pal, output, nullptr);
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(pal[i], 0);
        ASSERT_EQ(output.ColorTable()[i], plat::RGBQuad{});
    }
}

}  // namespace
}  // namespace tilmo
