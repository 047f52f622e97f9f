// The palette file layouts, byte for byte, and the save that writes them.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Error.h"
#include "platform/Stream.h"
#include "tests/support/Errors.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"
#include "viewer/core/PaletteExport.h"

using namespace tilmo;

namespace {

// A 4-bit palette: 16 colours read, the other 240 entries zero words.
TPalette SmallPalette()
{
    TPalette p{};
    // Black, then red, green and blue alone at full strength, white, and two mixtures. Red sits in
    // the low five bits, so 0x1234 splits into red 20, green 17 and blue 4.
    const uint16_t head[] = {0x0000, 0x001F, 0x03E0, 0x7C00, 0x7FFF, 0x1234, 0x0421};
    std::copy(std::begin(head), std::end(head), p.begin());
    // Index 15 is the last colour of a 16-colour palette; entries 7 to 14 stay zero, which shows
    // whether positions are kept.
    p[15] = 0x5555;
    return p;
}

// Builds the string byte by byte because a C string would end at the first zero, and takes ints
// because values such as 0xFF may not fit a signed char in a braced list.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

}  // namespace

TEST(Pad3, PadsToThreeDigitsAndLeavesLongerValues)
{
    // 248 is the largest channel value a palette gives, 31 times 8. The 1000 shows that the width
    // is a minimum and nothing is cut off.
    const std::pair<int, const char*> cases[] = {{0, "000"}, {8, "008"}, {40, "040"}, {248, "248"}, {1000, "1000"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Pad3(value), text) << value;
}

TEST(PaletteLayout, FilterIndexesOneToFiveOnly)
{
    EXPECT_EQ(PaletteLayoutOfFilter(1), TPaletteLayout::Jasc);
    EXPECT_EQ(PaletteLayoutOfFilter(2), TPaletteLayout::Raw512);
    EXPECT_EQ(PaletteLayoutOfFilter(3), TPaletteLayout::Raw768);
    EXPECT_EQ(PaletteLayoutOfFilter(4), TPaletteLayout::Raw1024);
    EXPECT_EQ(PaletteLayoutOfFilter(5), TPaletteLayout::Zsnes);
    // Filter indexes count from 1, so 0 is as invalid as -1 or 6, and each of them gives an empty
    // result instead of a default layout.
    for (int index : {6, 0, -1, 7, 100})
        EXPECT_FALSE(PaletteLayoutOfFilter(index)) << index;
}

TEST(PaletteExport, JascText)
{
    // Channels are the five bits times 8, so full strength is 248 and not 255; 0x1234 becomes 160
    // 136 032. The three header lines take 21 bytes and each colour 13, which makes 21 + 256 * 13
    // = 3349 bytes.
    std::string expected = "JASC-PAL\r\n0100\r\n256\r\n"
                           "000 000 000\r\n248 000 000\r\n000 248 000\r\n000 000 248\r\n248 248 248\r\n"
                           "160 136 032\r\n008 008 008\r\n";
    for (int i = 7; i < 15; ++i)
        expected += "000 000 000\r\n";
    expected += "168 080 168\r\n";
    for (int i = 16; i < 256; ++i)
        expected += "000 000 000\r\n";
    const std::string text = PaletteFileBytes(SmallPalette(), TPaletteLayout::Jasc);
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.size(), kJascPaletteSize);

    std::string zero = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i)
        zero += "000 000 000\r\n";
    EXPECT_EQ(PaletteFileBytes(TPalette{}, TPaletteLayout::Jasc), zero);
}

TEST(PaletteExport, RawLayouts)
{
    const TPalette p = SmallPalette();
    const std::string raw512 = PaletteFileBytes(p, TPaletteLayout::Raw512);
    // ASSERT is used for the size because substr throws when its start lies past the end of the
    // string.
    ASSERT_EQ(raw512.size(), 512u);
    // Words are stored low byte first, so 0x1234 appears as 34 12. Seven colours fill 14 bytes,
    // and entry 15 is at 2 * 15 = 30.
    EXPECT_EQ(raw512.substr(0, 14),
              Bytes({0x00, 0x00, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F, 0x34, 0x12, 0x21, 0x04}));
    EXPECT_EQ(raw512.substr(30, 2), Bytes({0x55, 0x55}));
    EXPECT_EQ(raw512.substr(32), std::string(480, '\0'));

    const std::string raw768 = PaletteFileBytes(p, TPaletteLayout::Raw768);
    ASSERT_EQ(raw768.size(), 768u);
    // Three bytes per colour in the order red, green, blue, scaled as in the text layout: 31
    // becomes 0xF8. Entry 15 starts at 3 * 15 = 45.
    EXPECT_EQ(raw768.substr(0, 21),
              Bytes({0, 0, 0, 0xF8, 0, 0, 0, 0xF8, 0, 0, 0, 0xF8, 0xF8, 0xF8, 0xF8, 0xA0, 0x88, 0x20, 8, 8, 8}));
    EXPECT_EQ(raw768.substr(45, 3), Bytes({0xA8, 0x50, 0xA8}));
    EXPECT_EQ(raw768.substr(48), std::string(720, '\0'));

    const std::string raw1024 = PaletteFileBytes(p, TPaletteLayout::Raw1024);
    ASSERT_EQ(raw1024.size(), 1024u);
    // The four-byte layout is checked against the three-byte one, whose bytes were compared with
    // literals just above; the fourth byte must be zero.
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(raw1024.substr(4 * i, 3), raw768.substr(3 * i, 3)) << i;
        EXPECT_EQ(raw1024[4 * i + 3], '\0') << i;
    }
}

TEST(PaletteExport, ZsnesStateInTheLayoutZsnesReadersExpect)
{
    // "ZSNES Save State File V0.6" in ASCII, then 1A 3C; colour RAM at 1560.
    const std::string header = Bytes({0x5A, 0x53, 0x4E, 0x45, 0x53, 0x20, 0x53, 0x61, 0x76, 0x65,
                                      0x20, 0x53, 0x74, 0x61, 0x74, 0x65, 0x20, 0x46, 0x69, 0x6C,
                                      0x65, 0x20, 0x56, 0x30, 0x2E, 0x36, 0x1A, 0x3C});
    TPalette white;
    white.fill(0x7FFF);
    // White fills all 512 colour bytes with nonzero data, so a block that is too short or
    // misplaced cannot hide among the zeros around it.
    for (const TPalette& p : {SmallPalette(), white, TPalette{}}) {
        const std::string state = PaletteFileBytes(p, TPaletteLayout::Zsnes);
        ASSERT_EQ(state.size(), 266906u);
        EXPECT_EQ(state.substr(0, 28), header);
        EXPECT_EQ(state.substr(28, 1560 - 28), std::string(1560 - 28, '\0'));
        EXPECT_EQ(state.substr(1560, 512), PaletteFileBytes(p, TPaletteLayout::Raw512));
        // Colour data ends at 1560 + 512 = 2072, and everything from there to the fixed size must
        // be zero.
        EXPECT_EQ(state.substr(2072), std::string(266906 - 2072, '\0'));
    }
    const std::string small = PaletteFileBytes(SmallPalette(), TPaletteLayout::Zsnes);
    // Literal bytes are checked as well, since the comparison with Raw512 above would pass if both
    // layouts shared a mistake. Entry 15 is at 1560 + 30 = 1590.
    EXPECT_EQ(small.substr(1560, 14),
              Bytes({0x00, 0x00, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0x7F, 0x34, 0x12, 0x21, 0x04}));
    EXPECT_EQ(small.substr(1590, 2), Bytes({0x55, 0x55}));
}

// gtest builds a new fixture object for each test, so files saved by one test do not show up in
// the Names() of the next.
class SavePaletteFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_{"palette"};
};

TEST_F(SavePaletteFileTest, ReplacesAnExistingFile)
{
    const std::string target = dir_.File("old.pal");
    // The old file is longer than the 768 bytes to be written, so overwriting without dropping the
    // rest would leave x characters at the end.
    testsupport::WriteText(target, std::string(5000, 'x'));
    SavePaletteFile(SmallPalette(), TPaletteLayout::Raw768, target, nullptr);
    EXPECT_EQ(testsupport::ReadText(target), PaletteFileBytes(SmallPalette(), TPaletteLayout::Raw768));
    EXPECT_EQ(dir_.Names(), std::set<std::string>{"old.pal"});  // no temporary file left
}

TEST_F(SavePaletteFileTest, RefusesTheCurrentRawInputAndKeepsIt)
{
    const std::string input = dir_.File("vram.bin");
    testsupport::WriteText(input, std::string(100, 'v'));
    const auto stream = plat::TFileStream::OpenRead(input);
    ASSERT_TRUE(stream);
    // The stream tells SavePaletteFile which file is in use as input. The content check that
    // follows shows the refusal comes before anything is written.
    EXPECT_THROW(SavePaletteFile(SmallPalette(), TPaletteLayout::Raw512, input, stream.get()), plat::Error);
    EXPECT_EQ(testsupport::ReadText(input), std::string(100, 'v'));
    // Another name beside it is fine.
    SavePaletteFile(SmallPalette(), TPaletteLayout::Raw512, dir_.File("pal.bin"), stream.get());
    EXPECT_EQ(testsupport::ReadText(dir_.File("pal.bin")).size(), 512u);
}

TEST_F(SavePaletteFileTest, AFolderThatCannotTakeTheFileRaisesAndLeavesNothing)
{
    const std::string target = dir_.File("missing/x.pal");
    // A try block rather than EXPECT_THROW, because the message has to be examined: it must name
    // the target path.
    try {
        SavePaletteFile(SmallPalette(), TPaletteLayout::Jasc, target, nullptr);
        FAIL() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
    }
    EXPECT_TRUE(dir_.Names().empty());
}

// A target the user may not write is refused with the file error and left
// as it was: one without a write bit for anyone (refused for root too), and
// one of another user (checked as an unprivileged user when root).
TEST(SavePaletteFile, AReadOnlyTargetIsRefusedAndKept)
{
    testsupport::TempDir dir("palette-ro");
    dir.OpenToEveryone();
    // Replacing a file by renaming another over it needs write permission on the folder, not on
    // the file, so mode 0444 alone would not stop such a save. Root also passes ordinary
    // permission checks, which is why the mode bits themselves must count.
    const std::string noBits = dir.File("no-write-bits.pal");
    testsupport::WriteText(noBits, "old palette");
    ::chmod(noBits.c_str(), 0444);
    EXPECT_EQ(testsupport::ErrorOf([&] { SavePaletteFile(SmallPalette(), TPaletteLayout::Jasc, noBits, nullptr); }),
              "Cannot write file \"" + noBits + "\". Permission denied");
    EXPECT_EQ(testsupport::ReadText(noBits), "old palette");
    struct stat st { };
    ASSERT_EQ(::stat(noBits.c_str(), &st), 0);
    // The mask drops the file type bits. The mode must still be 0444, so the attempt may not have
    // made the file writable.
    EXPECT_EQ(st.st_mode & 0777, 0444u);

    std::set<std::string> names{"no-write-bits.pal"};
    // Only root can set this up: it owns the file, mode 0644 lets others read but not write, and
    // the save is then tried without root's rights.
    if (::geteuid() == 0) {
        names.insert("root-only.zst");
        const std::string rootOnly = dir.File("root-only.zst");
        testsupport::WriteText(rootOnly, "old state");
        ::chmod(rootOnly.c_str(), 0644);
        // The outcome travels back as text: empty for the expected refusal, otherwise what went
        // wrong. The return type is spelled out because the branches return both a literal and a
        // std::string, which the compiler could not deduce as one type.
        const std::string child = testsupport::RunUnprivileged([&]() -> std::string {
            try {
                SavePaletteFile(SmallPalette(), TPaletteLayout::Zsnes, rootOnly, nullptr);
                return "written";
            } catch (const plat::Error& e) {
                return std::string(e.what()).find("Permission denied") == std::string::npos
                           ? std::string("unexpected error: ") + e.what()
                           : std::string();
            }
        });
        EXPECT_EQ(child, "");
        EXPECT_EQ(testsupport::ReadText(rootOnly), "old state");
    }
    EXPECT_EQ(dir.Names(), names);  // no temporary file left either
}
