/*
 * Checks how BMP files are put into a pair of planes, where one position holds a 16-bit word: bits
 * 0 to 14 as a colour in ColorPlane, bit 15 in MaskPlane. The tests build planes with MakePlanes,
 * write a BMP into a TempDir, hand its path to a put through Choose, then read back words, palette
 * pixels and the names left in the folder. Indexed puts pack two 8-bit or four 4-bit pixels into a
 * word, the leftmost lowest. A cancelled put returns false and an unreadable file throws
 * plat::Error; in both cases the planes must stay as they were.
 */
#include <gtest/gtest.h>

#include "grabber/core/PixelFormats.h"
#include "platform/Error.h"
#include "tests/grabber/core/CoreSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace tinctor;
using namespace tinctor::test;

namespace {

// The cast keeps the low 16 bits, so the words wrap and bit 15 varies inside kRect: (3, 1) gives
// 0x2265 without the mask bit and (5, 1) gives 0x849B with it. The round trip needs both kinds to
// check the mask plane.
uint16_t PatternWord(int x, int y) { return static_cast<uint16_t>(0x2F1B * (x + 3) + 0x1C3 * y + (x * y << 9)); }

// 16 x 4 words with set mask bits as dark red; row 3 is the palette row.
TPlanes SourcePlanes() { return MakePlanes(16, 4, PatternWord, RGB(1, 0, 0)); }

// The image part covers x 3 to 6 in rows 1 and 2, clear of the palette row. The palette starts at
// x 2, so in planes 16 wide just its entries 0 to 13 fit, whether it has 16 or 256.
const TCoords kRect{.PalX = 2, .PalY = 3, .ImgX = 3, .ImgY = 1, .ImgW = 4, .ImgH = 2};

class IndexedRoundTrip : public ::testing::TestWithParam<IndexedCase> { };

// Cut, then put the unchanged file into planes that were cleared: the words
// come back, set mask bits as white, and the palette row as the mode says.
TEST_P(IndexedRoundTrip, CutThenPutGivesThePlanesBack)
{
    // k is the number of pixels packed into one word: 2 for the 8-bit modes, 4 for the 4-bit ones.
    const auto [k, mode] = GetParam();
    TempDir dir;
    TPlanes source = SourcePlanes();
    ASSERT_TRUE(CutIndexed(source, k, mode, kRect, Choose(dir.File("cut.bmp"))));
    // The target starts at zero, so a word written outside the expected places shows up as nonzero
    // in the last branch of the loop.
    TPlanes target = MakePlanes(16, 4, [](int, int) { return 0; });
    ASSERT_TRUE(PutIndexed(target, k, mode, kRect, Choose(dir.File("cut.bmp"))));
    const int entries = k == 2 ? 256 : 16;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inRect = x >= 3 && x < 7 && y >= 1 && y < 3;
            // For both palette sizes the end (18 or 258) lies past the plane, so this holds for x
            // 2 to 15.
            const bool inPalette = y == 3 && x >= 2 && x < 2 + entries;
            // Palette8 puts no image words, so in that mode the rectangle falls through to the
            // zero check.
            if (inRect && mode != TImageMode::Palette8) {
                ASSERT_EQ(WordAt(target, x, y), WordAt(source, x, y)) << x << "," << y;
                // The source marks its mask bits in dark red but a put writes white or black, so
                // the mask is compared with bit 15 of the source word and not with the source's
                // mask pixel.
                ASSERT_EQ(GetPixel(target.MaskPlane, x, y), WordAt(source, x, y) & 0x8000 ? kWhite : kBlack);
            } else if (inPalette && (mode == TImageMode::Full8 || mode == TImageMode::Palette8)) {
                // Palette entries are put as colours, so the colour pixels are compared here.
                // Grayscale and Image8 leave the row alone and reach the zero check instead.
                ASSERT_EQ(GetPixel(target.ColorPlane, x, y), GetPixel(source.ColorPlane, x, y)) << x;
            } else {
                ASSERT_EQ(WordAt(target, x, y), 0) << x << "," << y;
            }
        }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"cut.bmp"}));
    EXPECT_EQ(target.ImportPath, dir.File("cut.bmp"));
    // Work must end as a 24-bit bitmap, although the file just put came from an indexed cut.
    EXPECT_EQ(target.Work.Format(), plat::PixelFormat::pf24bit);
}

INSTANTIATE_TEST_SUITE_P(Modes, IndexedRoundTrip,
                         ::testing::Values(IndexedCase{2, TImageMode::Grayscale}, IndexedCase{2, TImageMode::Image8},
                                           IndexedCase{2, TImageMode::Palette8}, IndexedCase{2, TImageMode::Full8},
                                           IndexedCase{4, TImageMode::Grayscale}, IndexedCase{4, TImageMode::Image8},
                                           IndexedCase{4, TImageMode::Palette8}, IndexedCase{4, TImageMode::Full8}));

// A BMP file of 1 or 32 bits a pixel, which the writer does not make:
// 1 bit with the table (black, (10, 200, 30)), 32 bits with a filler byte.
std::vector<uint8_t> HandMadeBmp(int bits, int w, int h, const std::function<uint32_t(int, int)>& value)
{
    const int tableEntries = bits == 1 ? 2 : 0;
    // Rows are padded to a multiple of 4 bytes. Five pixels of 1 bit take (5 + 31) / 32 * 4 = 4
    // bytes, and five of 32 bits take (160 + 31) / 32 * 4 = 20.
    const size_t stride = (static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32 * 4;
    // The pixels follow a 14-byte file header, a 40-byte info header and 4 bytes for each table
    // entry: offset 62 for 1 bit, 54 for 32 bits.
    const size_t offset = 54 + 4 * static_cast<size_t>(tableEntries);
    // Filled with zeros, so header fields not set below stay 0; for the compression field that
    // means plain, uncompressed pixels.
    std::vector<uint8_t> b(offset + stride * static_cast<size_t>(h), 0);
    // BMP numbers are stored lowest byte first. Writing them by shifts gives the same file
    // whatever the byte order of the machine.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, static_cast<uint32_t>(offset));
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bits);
    put32(46, static_cast<uint32_t>(tableEntries));
    if (bits == 1) {
        // A table entry is stored as blue, green, red and a spare byte, so this is entry 1; entry
        // 0 stays zero, which is black.
        b[54 + 4] = 30, b[54 + 5] = 200, b[54 + 6] = 10;
    }
    for (int y = 0; y < h; ++y) {
        // With a positive height the file stores the bottom row first, so for h = 3 picture row 0
        // goes into stored row 2.
        uint8_t* row = b.data() + offset + stride * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = value(x, y);
            if (bits == 1) {
                // The leftmost pixel is the top bit of its byte: x 0 sets 0x80 and x 4 sets 0x08.
                if (v)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                // The fourth byte is nonzero, so a reader that let it into the colour would give a
                // different result.
                row[4 * x] = Blue(v), row[4 * x + 1] = Green(v), row[4 * x + 2] = Red(v), row[4 * x + 3] = 0x5A;
            }
        }
    }
    return b;
}

// One picture 5 x 3 (odd width, so the 256-colour modes widen it) for every
// depth the reader takes.
std::vector<uint8_t> ImportFile(int bits)
{
    auto colour = [](int x, int y) {
        return RGB(static_cast<uint8_t>(40 * x + 17 * y), static_cast<uint8_t>(255 - 50 * x),
                   static_cast<uint8_t>(90 * y + 13 * x));
    };
    switch (bits) {
    case 1: return HandMadeBmp(1, 5, 3, [](int x, int y) { return (x + y) % 3 == 0 ? 1u : 0u; });
    case 4: {
        plat::TBitmap b(5, 3, plat::PixelFormat::pf4bit);
        for (int i = 0; i < 16; ++i)
            b.ColorTable()[static_cast<size_t>(i)] = plat::RGBQuad{
                static_cast<uint8_t>(16 * i), static_cast<uint8_t>(7 * i), static_cast<uint8_t>(255 - 9 * i), 0};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // An even x sets the whole byte and the odd x after it fills the low nibble, so x
                // has to run upwards or the left pixel would wipe the right one. Row 0 has the
                // indices 0, 3, 6, 9, 12 and is stored as 0x03, 0x69, 0xC0.
                uint8_t& byte = b.ScanLine(y)[x / 2];
                const auto n = static_cast<uint8_t>((3 * x + 5 * y) & 15);
                byte = (x & 1) ? static_cast<uint8_t>((byte & 0xF0) | n) : static_cast<uint8_t>(n << 4);
            }
        return plat::EncodeBmp(b);
    }
    case 8: {
        plat::TBitmap b = Picture8(5, 3, [](int x, int y) { return static_cast<uint8_t>(37 * x + 101 * y + 3); });
        // An exact white entry gives the column that widens this picture to 6 pixels an
        // unambiguous index.
        b.ColorTable()[200] = plat::RGBQuad{255, 255, 255, 0};
        return plat::EncodeBmp(b);
    }
    case 16: {
        plat::TBitmap b(5, 3, plat::PixelFormat::pf15bit);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // Bit 15 is no part of a 15-bit pixel, so the mask keeps it clear. The two bytes
                // are then stored low byte first.
                const auto v = static_cast<uint16_t>((0x1D3B * (x + 1) + 0x0421 * y) & 0x7FFF);
                b.ScanLine(y)[2 * x] = static_cast<uint8_t>(v);
                b.ScanLine(y)[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            }
        return plat::EncodeBmp(b);
    }
    case 24: return plat::EncodeBmp(Picture24(5, 3, colour));
    // This is the 24-bit picture turned by 180 degrees, so the two depths do not share one
    // expected result. Any depth not listed above also ends here.
    default: return HandMadeBmp(32, 5, 3, [&](int x, int y) { return colour(4 - x, 2 - y); });
    }
}

// Flattens what a put leaves behind into one byte string: the colour plane, the mask plane and
// Work as whole BMP files, then the imported palette. The headers are included, so a changed size
// or pixel format counts as a difference too. The recorded results hold the parts in this order,
// so it cannot be changed without recording them again.
std::vector<uint8_t> PutResult(const TPlanes& p)
{
    std::vector<uint8_t> out;
    for (const plat::TBitmap* b : {&p.ColorPlane, &p.MaskPlane, &p.Work}) {
        const std::vector<uint8_t> bytes = plat::EncodeBmp(*b);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    for (uint32_t c : p.ImportedPalette)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(c >> (8 * i)));
    return out;
}

// Planes, work bitmap and imported palette after every 8- and 4-bit put of
// a picture of each depth, in every mode, are those of the recorded runs.
TEST(IndexedPut, EveryImportDepthGivesTheRecordedResult)
{
    const int depths[] = {1, 4, 8, 16, 24, 32};
    const TImageMode modes[] = {TImageMode::Grayscale, TImageMode::Image8, TImageMode::Palette8, TImageMode::Full8};
    const std::vector<std::vector<uint8_t>> golden = ReadRecords(std::string(TINCTOR_GOLDEN_DIR) + "/puts.bin");
    // 6 depths, 2 values of k and 4 modes make 48 records. This has to be an ASSERT, because
    // golden[i++] below would read past the end of a shorter list.
    ASSERT_EQ(golden.size(), std::size(depths) * 2 * std::size(modes));
    size_t i = 0;
    TempDir dir;
    for (int bits : depths) {
        WriteBytes(dir.File("in.bmp"), ImportFile(bits));
        // The records lie in loop order: depth, then k, then mode. Depth 8 with k 4 and Palette8
        // is record 2 * 8 + 4 + 2 = 22, so reordering a loop or an array pairs puts with the wrong
        // records.
        for (int k : {2, 4})
            for (TImageMode mode : modes) {
                // Each put starts from new planes, so a record does not depend on the puts before
                // it.
                TPlanes p = SourcePlanes();
                ASSERT_TRUE(PutIndexed(p, k, mode, TCoords{.PalX = 1, .PalY = 3, .ImgX = 2, .ImgY = 0},
                                       Choose(dir.File("in.bmp"))));
                EXPECT_EQ(PutResult(p), golden[i++]) << bits << " bits, k " << k << ", mode " << static_cast<int>(mode);
            }
    }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"in.bmp"}));
}

TEST(GrayscalePut, RedChannelsMakeTheWordAndOddColumnsAreIgnored)
{
    TempDir dir;
    TPlanes p = MakePlanes(8, 2, [](int, int) { return 0x1111; });
    plat::SaveBmpFile(
        Picture24(5, 1, [](int x, int) { return x == 0   ? RGB(35, 200, 7)
                                                : x == 1 ? RGB(129, 0, 0)
                                                         : RGB(1, 1, 1); }),
        dir.File("g.bmp"));
    ASSERT_TRUE(ImgPut8(p, TImageMode::Grayscale, TCoords{.ImgX = 1, .ImgY = 1}, Choose(dir.File("g.bmp"))));
    // The reds 35 and 129 are 0x23 and 0x81, and with the left pixel low they make the word
    // 0x8123. Red is the lowest five bits of a word: 3 becomes 24, green 9 becomes 74 and blue is
    // 0. Bit 15 makes the mask pixel white. The first pixel's green 200 and blue 7 play no part.
    EXPECT_EQ(GetPixel(p.ColorPlane, 1, 1), RGB(24, 74, 0));
    EXPECT_EQ(GetPixel(p.MaskPlane, 1, 1), kWhite);
    EXPECT_EQ(WordAt(p, 2, 1), 0x0101);
    EXPECT_EQ(WordAt(p, 3, 1), 0x1111);  // the fifth column makes no word
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"g.bmp"}));
}

TEST(IndexedPut, OddWidthGetsAWhiteColumn)
{
    TempDir dir;
    plat::TBitmap five = Picture8(5, 1, [](int x, int) { return static_cast<uint8_t>(x + 1); });
    five.ColorTable()[77] = plat::RGBQuad{255, 255, 255, 0};
    plat::SaveBmpFile(five, dir.File("five.bmp"));
    TPlanes p = MakePlanes(8, 1, [](int, int) { return 0xABCD; });
    ASSERT_TRUE(ImgPut8(p, TImageMode::Image8, TCoords{}, Choose(dir.File("five.bmp"))));
    // The left index is the low byte, so indices 1 and 2 give 0x0201.
    EXPECT_EQ(WordAt(p, 0, 0), 0x0201);
    EXPECT_EQ(WordAt(p, 1, 0), 0x0403);
    EXPECT_EQ(WordAt(p, 2, 0), 0x4D05);  // 77 is the white entry
    EXPECT_EQ(WordAt(p, 3, 0), 0xABCD);
    // Work holds the picture after widening, 6 pixels and not the 5 in the file.
    EXPECT_EQ(p.Work.Width(), 6);

    // 4-bit: 7 pixels widen to 8 (two words), white entry 9; 6 pixels give one word.
    plat::TBitmap seven = Picture8(7, 1, [](int x, int) { return static_cast<uint8_t>(x + 1); });
    seven.ColorTable()[9] = plat::RGBQuad{255, 255, 255, 0};
    plat::SaveBmpFile(seven, dir.File("seven.bmp"));
    p = MakePlanes(8, 1, [](int, int) { return 0xABCD; });
    ASSERT_TRUE(ImgPut4(p, TImageMode::Image8, TCoords{}, Choose(dir.File("seven.bmp"))));
    // The leftmost index is the lowest nibble: 1, 2, 3, 4 give 0x4321, and 5, 6, 7 with the added
    // white 9 give 0x9765.
    EXPECT_EQ(WordAt(p, 0, 0), 0x4321);
    EXPECT_EQ(WordAt(p, 1, 0), 0x9765);
    EXPECT_EQ(WordAt(p, 2, 0), 0xABCD);

    plat::SaveBmpFile(Picture8(6, 1, [](int x, int) { return static_cast<uint8_t>(x + 1); }), dir.File("six.bmp"));
    p = MakePlanes(8, 1, [](int, int) { return 0xABCD; });
    ASSERT_TRUE(ImgPut4(p, TImageMode::Image8, TCoords{}, Choose(dir.File("six.bmp"))));
    EXPECT_EQ(WordAt(p, 0, 0), 0x4321);
    // Six is even, so no column is added; pixels 5 and 6 do not fill a word and are dropped.
    EXPECT_EQ(WordAt(p, 1, 0), 0xABCD);
}

TEST(IndexedPut, FourBitTakesIndicesAbove15AsZero)
{
    TempDir dir;
    const uint8_t indices[] = {16, 3, 255, 15};
    plat::SaveBmpFile(Picture8(4, 1, [&](int x, int) { return indices[x]; }), dir.File("i.bmp"));
    TPlanes p = MakePlanes(2, 1, [](int, int) { return 0xFFFF; });
    // Row 5 is below this one-row plane, so the palette that Full8 also puts is dropped and cannot
    // disturb the word being checked.
    ASSERT_TRUE(ImgPut4(p, TImageMode::Full8, TCoords{.PalY = 5}, Choose(dir.File("i.bmp"))));
    // The indices become 0, 3, 0, 15, lowest nibble first. Keeping just the low four bits would be
    // wrong: 255 would turn into 15 and the word into 0xFF30.
    EXPECT_EQ(WordAt(p, 0, 0), 0xF030);
}

TEST(IndexedPut, OtherDepthsGoThroughTheHalftonePalette)
{
    TempDir dir;
    plat::TBitmap four(2, 1, plat::PixelFormat::pf4bit);
    four.ColorTable()[1] = plat::RGBQuad{0, 0, 255, 0};      // red
    four.ColorTable()[2] = plat::RGBQuad{255, 255, 255, 0};  // white
    four.ScanLine(0)[0] = 0x12;
    plat::SaveBmpFile(four, dir.File("four.bmp"));
    // 300 columns hold all 256 palette entries, and row 1 keeps them apart from the picture in row
    // 0.
    TPlanes p = MakePlanes(300, 2, [](int, int) { return 0; });
    ASSERT_TRUE(ImgPut8(p, TImageMode::Full8, TCoords{.PalX = 0, .PalY = 1}, Choose(dir.File("four.bmp"))));
    // A colour of the halftone cube has the index 36 * red + 6 * green + blue, each counted in
    // steps of 51. Red is 36 * 5 = 180 and white is 180 + 30 + 5 = 215; the left pixel, red, goes
    // into the low byte.
    EXPECT_EQ(WordAt(p, 0, 0), (215 << 8) | 180);
    const auto& halftone = HalftonePalette();
    for (int i = 0; i < 256; ++i) {
        const plat::RGBQuad q = halftone[static_cast<size_t>(i)];
        ASSERT_EQ(GetPixel(p.ColorPlane, i, 1), RGB(q.red, q.green, q.blue)) << i;
        ASSERT_EQ(p.ImportedPalette[static_cast<size_t>(i)], RGB(q.red, q.green, q.blue));
    }
}

TEST(IndexedPut, PaletteModeChangesOnlyThePaletteRowAndDropsEntriesPastThePlane)
{
    TempDir dir;
    plat::SaveBmpFile(Picture8(2, 1, [](int, int) { return 0; }), dir.File("p.bmp"));
    TPlanes p = MakePlanes(1024, 2, [](int x, int) { return static_cast<uint16_t>(x); });
    const TPlanes before = p;
    ASSERT_TRUE(ImgPut8(p, TImageMode::Palette8, TCoords{.PalX = 1000, .PalY = 1}, Choose(dir.File("p.bmp"))));
    for (int x = 0; x < 1024; ++x) {
        const int i = x - 1000;
        // Entry i of a Picture8 table is RGB(i, 255 - i, i / 2). Columns 1000 to 1023 take entries
        // 0 to 23, the other 232 fall past the plane, and columns before 1000 keep their old
        // colour.
        const uint32_t e = i >= 0 ? RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                        static_cast<uint8_t>(i / 2))
                                  : GetPixel(before.ColorPlane, x, 1);
        ASSERT_EQ(GetPixel(p.ColorPlane, x, 1), e) << x;
    }
    EXPECT_TRUE(SamePixels(p.MaskPlane, before.MaskPlane));
    EXPECT_EQ(WordAt(p, 0, 0), 0);
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"p.bmp"}));
}

TEST(IndexedPut, AnImportInAFolderThatCannotBeWrittenIsPut)
{
    // Run as an unprivileged user, for whom the folder is read-only.
    TempDir dir("tinctor-put");
    // The other user has to get through this folder to reach the read-only one inside it.
    dir.OpenToEveryone();
    const std::string folder = dir.File("ro");
    std::filesystem::create_directory(folder);
    // The picture must be written before the next step takes the write permission away.
    plat::SaveBmpFile(Picture8(4, 1, [](int x, int) { return static_cast<uint8_t>(x + 5); }), folder + "/p.bmp");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // The body reports through its returned string, empty for success, and the test checks that
    // string once the unprivileged run is over.
    const std::string failure = testsupport::RunUnprivileged([&]() -> std::string {
        for (int k : {2, 4})
            for (TImageMode mode : {TImageMode::Image8, TImageMode::Palette8, TImageMode::Full8}) {
                TPlanes p = MakePlanes(2, 1, [](int, int) { return 0; });
                if (!PutIndexed(p, k, mode, TCoords{.PalY = 5}, Choose(folder + "/p.bmp")))
                    return "cancelled";
                // The indices are 5, 6, 7, 8: two bytes make 0x0605, four nibbles make 0x8765.
                // Palette8 puts no words, so there the put just has to succeed.
                if (mode != TImageMode::Palette8 && WordAt(p, 0, 0) != (k == 2 ? 0x0605 : 0x8765))
                    return "wrong word " + std::to_string(WordAt(p, 0, 0));
            }
        return {};
    });
    EXPECT_EQ(failure, "");
}

// Every cut and put leaves a user's file named like the target or the
// import with ".tmp" added as it was, and makes no other file.
TEST(Handlers, AFileNamedLikeTheirWorkWithTmpAddedIsLeftAlone)
{
    using Fn = std::function<bool(TPlanes&, const TChooseFile&)>;
    const TImageMode modes[] = {TImageMode::Grayscale, TImageMode::Image8, TImageMode::Palette8, TImageMode::Full8};
    // Gets and puts share one signature here so that one loop can run them: these 8 plus 4 for
    // each of the 4 modes make 24.
    std::vector<Fn> handlers = {
        [](TPlanes& p, const TChooseFile& f) { return PalGet8(p, kRect, f); },
        [](TPlanes& p, const TChooseFile& f) { return PalGet4(p, kRect, f); },
        [](TPlanes& p, const TChooseFile& f) { return PalPut8(p, kRect, f); },
        [](TPlanes& p, const TChooseFile& f) { return PalPut4(p, kRect, f); },
        [](TPlanes& p, const TChooseFile& f) { return ImgGet15(p, kRect, f); },
        [](TPlanes& p, const TChooseFile& f) { return ImgPut15(p, kRect, f); },
        [](TPlanes& p, const TChooseFile& f) { return ImgGet24(p, kRect, f); },
        [](TPlanes& p, const TChooseFile& f) { return ImgPut24(p, kRect, f); },
    };
    for (TImageMode mode : modes) {
        // The mode is captured by value because the handlers run after this loop variable is gone.
        handlers.push_back([mode](TPlanes& p, const TChooseFile& f) { return ImgGet8(p, mode, kRect, f); });
        handlers.push_back([mode](TPlanes& p, const TChooseFile& f) { return ImgGet4(p, mode, kRect, f); });
        handlers.push_back([mode](TPlanes& p, const TChooseFile& f) { return ImgPut8(p, mode, kRect, f); });
        handlers.push_back([mode](TPlanes& p, const TChooseFile& f) { return ImgPut4(p, mode, kRect, f); });
    }
    TempDir dir;
    const std::vector<uint8_t> user = {'u', 's', 'e', 'r'};
    WriteBytes(dir.File("sky.bmp.tmp"), user);
    for (size_t i = 0; i < handlers.size(); ++i) {
        // Written anew for each handler, because a get replaces sky.bmp with its own cut and the
        // next put would read that. Five pixels are enough for one word in each put, the widest
        // need being four; the indices stay below 16, so the 4-bit puts can take them too.
        plat::SaveBmpFile(Picture8(5, 2, [](int x, int y) { return static_cast<uint8_t>(x + 7 * y); }),
                          dir.File("sky.bmp"));
        TPlanes p = SourcePlanes();
        ASSERT_TRUE(handlers[i](p, Choose(dir.File("sky.bmp")))) << i;
        EXPECT_EQ(ReadBytes(dir.File("sky.bmp.tmp")), user) << i;
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"sky.bmp", "sky.bmp.tmp"})) << i;
    }
}

// Files that are no readable BMP, for every put: an error, no plane change.
TEST(Puts, BadFilesFailAndChangeNothing)
{
    TempDir dir;
    // The index b printed on a failure follows this order: 0 is empty, 1 a bare signature, 2 a
    // wrong signature, 3 the huge width, 4 the shortened file, 5 the odd depth.
    std::vector<std::vector<uint8_t>> bad = {
        {},
        {'B', 'M'},
        {'X', 'Y', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    std::vector<uint8_t> valid = plat::EncodeBmp(Picture8(4, 2, [](int x, int) { return static_cast<uint8_t>(x); }));
    std::vector<uint8_t> huge = valid;
    // Bytes 18 to 21 hold the width, lowest byte first. The file keeps its length, so the header
    // promises far more pixels than follow.
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width 2^31 - 1
    bad.push_back(huge);
    // The two rows of four bytes come last in the file, so this removes five of the eight pixel
    // bytes and leaves the headers and the table whole.
    std::vector<uint8_t> truncated(valid.begin(), valid.end() - 5);
    bad.push_back(truncated);
    std::vector<uint8_t> depth = valid;
    // Byte 28 holds the bits per pixel, and 7 is not a BMP depth.
    depth[28] = 7;
    bad.push_back(depth);
    using PutFn = std::function<bool(TPlanes&, const TChooseFile&)>;
    const std::vector<PutFn> puts = {
        [](TPlanes& p, const TChooseFile& f) { return PalPut8(p, TCoords{}, f); },
        [](TPlanes& p, const TChooseFile& f) { return PalPut4(p, TCoords{}, f); },
        [](TPlanes& p, const TChooseFile& f) { return ImgPut8(p, TImageMode::Full8, TCoords{}, f); },
        [](TPlanes& p, const TChooseFile& f) { return ImgPut4(p, TImageMode::Grayscale, TCoords{}, f); },
        [](TPlanes& p, const TChooseFile& f) { return ImgPut15(p, TCoords{}, f); },
        [](TPlanes& p, const TChooseFile& f) { return ImgPut24(p, TCoords{}, f); },
    };
    for (size_t b = 0; b < bad.size(); ++b) {
        WriteBytes(dir.File("bad.bmp"), bad[b]);
        for (size_t f = 0; f < puts.size(); ++f) {
            TPlanes p = MakePlanes(4, 2, [](int, int) { return 0x5555; });
            EXPECT_THROW(puts[f](p, Choose(dir.File("bad.bmp"))), plat::Error) << b << " " << f;
            EXPECT_EQ(WordAt(p, 0, 0), 0x5555) << b << " " << f;
            // The chosen path is kept even when the put fails, so it has to be stored before the
            // contents can cause an error.
            EXPECT_EQ(p.ImportPath, dir.File("bad.bmp"));
        }
    }
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"bad.bmp"}));
}

// A picture too narrow for one word would change nothing: a failure.
TEST(Puts, APictureTooNarrowForOneWordFails)
{
    using PutFn = std::function<bool(TPlanes&, const TChooseFile&)>;
    // 24-bit and 8-bit grayscale puts fail at one pixel, and a 4-bit word needs four, so 3 is one
    // short. Image8 widens odd pictures, so its case uses 2, which is even and stays too narrow.
    const struct {
        int width;
        PutFn put;
    } cases[] = {
        {1, [](TPlanes& p, const TChooseFile& f) { return ImgPut24(p, TCoords{}, f); }},
        {1, [](TPlanes& p, const TChooseFile& f) { return ImgPut8(p, TImageMode::Grayscale, TCoords{}, f); }},
        {3, [](TPlanes& p, const TChooseFile& f) { return ImgPut4(p, TImageMode::Grayscale, TCoords{}, f); }},
        {2, [](TPlanes& p, const TChooseFile& f) { return ImgPut4(p, TImageMode::Image8, TCoords{}, f); }},
    };
    TempDir dir;
    for (const auto& c : cases) {
        plat::SaveBmpFile(Picture24(c.width, 2, [](int, int) { return RGB(9, 9, 9); }), dir.File("n.bmp"));
        TPlanes p = MakePlanes(4, 2, [](int, int) { return 0x5555; });
        const TPlanes before = p;
        EXPECT_THROW(c.put(p, Choose(dir.File("n.bmp"))), plat::Error) << c.width;
        EXPECT_TRUE(SamePixels(p.ColorPlane, before.ColorPlane)) << c.width;
        EXPECT_TRUE(SamePixels(p.MaskPlane, before.MaskPlane)) << c.width;
    }
    // One word's worth is put.
    plat::SaveBmpFile(Picture24(2, 1, [](int x, int) { return x ? RGB(127, 1, 0) : RGB(35, 129, 255); }),
                      dir.File("n.bmp"));
    TPlanes p = MakePlanes(4, 2, [](int, int) { return 0x5555; });
    ASSERT_TRUE(ImgPut24(p, TCoords{}, Choose(dir.File("n.bmp"))));
    // The low byte is the first pixel's red, 35 or 0x23, and the high byte is its green, 129 or
    // 0x81.
    EXPECT_EQ(WordAt(p, 0, 0), 0x8123);
}

TEST(Puts, EveryPrefixOfAValidFileLoadsOrFailsCleanly)
{
    TempDir dir;
    plat::TBitmap picture = Picture8(6, 3, [](int x, int y) { return static_cast<uint8_t>(x * 40 + y); });
    const std::vector<uint8_t> valid = plat::EncodeBmp(picture);
    // The range includes the full size, so the last round puts the whole file.
    for (size_t n = 0; n <= valid.size(); ++n) {
        WriteBytes(dir.File("p.bmp"), std::vector<uint8_t>(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(n)));
        TPlanes p = MakePlanes(4, 4, [](int, int) { return 0x5555; });
        try {
            // The result is not checked, since a prefix may load or fail, but an exception other
            // than plat::Error escapes and fails the test. A put that succeeds writes indices 0
            // and 40 as the word 0x2800, so 0x5555 after an error shows that this word was not
            // reached.
            ImgPut8(p, TImageMode::Full8, TCoords{.PalY = 3}, Choose(dir.File("p.bmp")));
        } catch (const plat::Error&) {
            ASSERT_EQ(WordAt(p, 0, 0), 0x5555) << n;
            ASSERT_EQ(p.Work.Format(), plat::PixelFormat::pf24bit);
        }
        ASSERT_FALSE(std::filesystem::exists(dir.File("p.bmp.tmp"))) << n;
    }
}

TEST(Puts, CancelChangesNothing)
{
    // The same planes go through all six calls, so a word changed at (0, 0) or a path stored by
    // one of them would normally still show at the end.
    TPlanes p = MakePlanes(4, 2, [](int, int) { return 0x5555; });
    for (TImageMode mode : {TImageMode::Grayscale, TImageMode::Full8}) {
        EXPECT_FALSE(ImgPut8(p, mode, TCoords{}, Cancel()));
        EXPECT_FALSE(ImgPut4(p, mode, TCoords{}, Cancel()));
    }
    EXPECT_FALSE(ImgPut15(p, TCoords{}, Cancel()));
    EXPECT_FALSE(ImgPut24(p, TCoords{}, Cancel()));
    EXPECT_EQ(WordAt(p, 0, 0), 0x5555);
    EXPECT_TRUE(p.ImportPath.empty());
}

}  // namespace
