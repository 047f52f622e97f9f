// Saving a picture: the format from the name, the refusals, the failures.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/BmpFile.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "tests/support/Errors.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"
#include "viewer/core/SaveImage.h"

using plat::PixelFormat;
using plat::TBitmap;

namespace {

// Each test gets its own folder, so the names listed at its end are just those the test left
// there.
class SavePictureTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_{"picture"};
};

// Makes a 5 x 3 picture in the given format. All 256 colour entries are set whatever the format,
// so the indexed formats have a known table.
TBitmap Picture(PixelFormat format)
{
    TBitmap bmp(5, 3, format);
    for (int i = 0; i < 256; ++i)
        bmp.ColorTable()[static_cast<size_t>(i)] = plat::RGBQuad{static_cast<uint8_t>(i), 0, 0, 0};
    // One marked byte away from the start of its row, read back after a save. At 4 bits it is the
    // pixels 2 and 3, at 8 bits pixel 1, and at 15 or 24 bits it lies inside pixel 0. Its top bit
    // is 0, which leaves bit 15 clear in the 15-bit word.
    bmp.ScanLine(1)[1] = 0x35;
    return bmp;
}

}  // namespace

TEST(SaveImage, ExtensionOfTheLastPathElement)
{
    // Only the last dot of the last path element counts, so dir.png/a has no extension and
    // a.png.gif has .gif. A name that is nothing but .png is all extension, and a final dot alone
    // gives a dot.
    const std::pair<const char*, const char*> cases[] = {
        {"a.png", ".png"},     {"a.PNG", ".png"}, {"a.Png", ".png"},         {"a", ""},
        {"a.tar.PnG", ".png"}, {"dir.png/a", ""}, {"dir.png/a.bmp", ".bmp"}, {"/x/.png", ".png"},
        {"a.png.gif", ".gif"}, {"a.", "."},
    };
    for (const auto& [name, ext] : cases)
        EXPECT_EQ(tilmo::LowerFileExt(name), ext) << name;
}

TEST_F(SavePictureTest, PngOnlyForAPngNameAndNothingAdded)
{
    // The extension alone picks the format, without regard to case. A name with no extension or an
    // unrelated one, such as out.gif, gets BMP data under the name as given.
    const struct {
        const char* name;
        bool png;
    } cases[] = {{"out.png", true}, {"OUT.PNG", true}, {"out", false}, {"out.gif", false}, {"out.bmp", false}};
    for (const PixelFormat format :
         {PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf15bit, PixelFormat::pf24bit}) {
        for (const auto& c : cases) {
            const TBitmap picture = Picture(format);
            tilmo::SavePicture(picture, dir_.File(c.name));
            const std::string bytes = testsupport::ReadText(dir_.File(c.name));
            if (c.png) {
                // These are the eight bytes that open a PNG file.
                EXPECT_TRUE(bytes.starts_with("\x89PNG\r\n\x1a\n")) << c.name;
            } else {
                // Loading the BMP back shows that the depth was kept: a 4-bit picture is not
                // widened to 8 bits on the way.
                TBitmap back;
                plat::BmpInfo info;
                plat::LoadBmpFile(dir_.File(c.name), back, &info);
                EXPECT_EQ(info.BitCount, plat::BitsPerPixel(format)) << c.name;
                EXPECT_EQ(back.Format(), format) << c.name;
                EXPECT_EQ(back.ScanLine(1)[1], 0x35) << c.name;
            }
        }
    }
    // Four formats times five names are 20 saves, yet five files remain: later saves replace
    // earlier ones, no suffix is added, and no temporary file stays behind. The names out.png and
    // OUT.PNG count as two files, so the test needs a file system that tells case apart.
    EXPECT_EQ(dir_.Names().size(), 5u);
}

TEST_F(SavePictureTest, AnEmptyPictureIsAFailedSaveThatCreatesNoFile)
{
    // 24 bits per pixel over a rectangle one word wide: 2 * 1 / 3 = 0 pixels.
    const TBitmap picture(0, 100, PixelFormat::pf24bit);
    // Both formats must refuse a width of 0, and the folder has to be empty afterwards.
    for (const char* name : {"empty.png", "empty.bmp"})
        EXPECT_THROW(tilmo::SavePicture(picture, dir_.File(name)), plat::Error) << name;
    EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(SavePictureTest, TheCurrentRawInputIsNeverOverwritten)
{
    const std::string input = dir_.File("vram.bin");
    testsupport::WriteText(input, "raw input bytes");
    // The third argument of SavePicture is the stream now being viewed. It stays open through all
    // the saves below, as it would while its picture is on the screen.
    const auto stream = plat::TFileStream::OpenRead(input);
    ASSERT_TRUE(stream);
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well: it has
    // to name the refused path.
    try {
        tilmo::SavePicture(Picture(PixelFormat::pf8bit), input, stream.get());
        FAIL() << "no error";
    } catch (const plat::Error& e) {
        EXPECT_NE(std::string(e.what()).find(input), std::string::npos);
    }
    // Through another spelling of the same path as well.
    EXPECT_THROW(tilmo::SavePicture(Picture(PixelFormat::pf8bit), dir_.File("./vram.bin"), stream.get()), plat::Error);
    EXPECT_EQ(testsupport::ReadText(input), "raw input bytes");
    EXPECT_EQ(dir_.Names(), std::set<std::string>{"vram.bin"});

    // An open input blocks only a save onto itself; another name in the same folder still works.
    tilmo::SavePicture(Picture(PixelFormat::pf8bit), dir_.File("other.bmp"), stream.get());
    EXPECT_TRUE(plat::FileExists(dir_.File("other.bmp")));
}

// A save writes through a link, so a link to the current input is that input.
TEST_F(SavePictureTest, ALinkToTheCurrentRawInputIsRefused)
{
    const std::string input = dir_.File("vram.bin");
    testsupport::WriteText(input, "raw input bytes");
    const auto stream = plat::TFileStream::OpenRead(input);
    ASSERT_TRUE(stream);
    for (const char* name : {"link.bmp", "link.png"}) {
        const std::string link = dir_.File(name);
        // The target of the link is relative, so it is resolved from the folder that holds the
        // link. The link's own name differs from the input's, so comparing names would not reveal
        // that they are one file.
        ASSERT_EQ(::symlink("vram.bin", link.c_str()), 0);
        EXPECT_THROW(tilmo::SavePicture(Picture(PixelFormat::pf8bit), link, stream.get()), plat::Error) << name;
        // The link must still be a link, not replaced by a picture or removed.
        EXPECT_EQ(std::filesystem::read_symlink(link), "vram.bin");
    }
    EXPECT_EQ(testsupport::ReadText(input), "raw input bytes");
    EXPECT_EQ(dir_.Names(), (std::set<std::string>{"link.bmp", "link.png", "vram.bin"}));
}

TEST_F(SavePictureTest, AFailedWriteLeavesTheOldFile)
{
    // A folder missing from the path is an error; it is not created.
    EXPECT_THROW(tilmo::SavePicture(Picture(PixelFormat::pf24bit), dir_.File("missing/out.png")), plat::Error);
    const std::string target = dir_.File("keep.bmp");
    ASSERT_TRUE(std::filesystem::create_directory(target));  // a folder cannot be replaced by the rename
    EXPECT_THROW(tilmo::SavePicture(Picture(PixelFormat::pf24bit), target), plat::Error);
    EXPECT_TRUE(plat::DirectoryExists(target));
    EXPECT_EQ(dir_.Names(), std::set<std::string>{"keep.bmp"});  // and no temporary file beside it
}

// A target the user may not write is refused and left as it was, in both
// formats: one without a write bit for anyone (refused for root too), and
// one of another user (checked as an unprivileged user when root).
TEST(SavePicture, AReadOnlyTargetIsRefusedAndKept)
{
    testsupport::TempDir dir("picture-ro");
    // The second half saves as another user, who must be able to work in this folder. Otherwise a
    // refusal could come from the folder and say nothing about the mode of the target.
    dir.OpenToEveryone();
    std::vector<std::string> targets;
    for (const char* name : {"no-write-bits.png", "no-write-bits.bmp"}) {
        const std::string target = dir.File(name);
        testsupport::WriteText(target, "old picture");
        ::chmod(target.c_str(), 0444);
        // Replacing a file by a rename needs write access to the folder, not to the file, and root
        // passes the usual permission checks. So neither would stop this save by itself, and the
        // mode of the target has to count on its own.
        EXPECT_EQ(testsupport::ErrorOf([&] { tilmo::SavePicture(Picture(PixelFormat::pf8bit), target); }),
                  "Cannot write file \"" + target + "\". Permission denied");
        EXPECT_EQ(testsupport::ReadText(target), "old picture") << name;
        targets.push_back(name);
    }
    // Only root can switch to another user, so for other users the test ends with the two files
    // above.
    if (::geteuid() == 0) {
        for (const char* name : {"root-only.png", "root-only.bmp"}) {
            const std::string target = dir.File(name);
            testsupport::WriteText(target, "old picture");
            ::chmod(target.c_str(), 0644);
            // The result travels back as text: empty for the expected refusal, "written" if the
            // save went through, otherwise the unexpected message. A failed comparison then prints
            // the reason.
            const std::string child = testsupport::RunUnprivileged([&]() -> std::string {
                try {
                    tilmo::SavePicture(Picture(PixelFormat::pf24bit), target);
                    return "written";
                } catch (const plat::Error& e) {
                    return std::string(e.what()).find("Permission denied") == std::string::npos
                               ? std::string("unexpected error: ") + e.what()
                               : std::string();
                }
            });
            EXPECT_EQ(child, "") << name;
            EXPECT_EQ(testsupport::ReadText(target), "old picture") << name;
            targets.push_back(name);
        }
    }
    // Two names for an ordinary user and four for root, with no temporary file among them.
    EXPECT_EQ(dir.Names(), std::set<std::string>(targets.begin(), targets.end()));
}
