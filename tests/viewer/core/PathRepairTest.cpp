// The nearest existing part of a remembered path, on a folder tree made here.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/support/TempDir.h"
#include "viewer/core/PathRepair.h"

namespace tilmo {
namespace {

namespace fs = std::filesystem;

class PathRepair : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::canonical(dir_.Path()).string();
        fs::create_directories(root_ + "/games/psx");
        testsupport::WriteText(root_ + "/games/a.bin", "x");
        ASSERT_TRUE(::getcwd(cwd_, sizeof cwd_));
        ASSERT_EQ(::chdir(root_.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(cwd_), 0); }
    testsupport::TempDir dir_{"paths"};
    std::string root_;
    char cwd_[4096] = {};
};

TEST_F(PathRepair, Table)
{
    const std::string r = root_;
    struct Case {
        std::string in, want;
    } cases[] = {
        {"", ""},
        {r + "/games/a.bin", r + "/games/a.bin"},  // existing file: unchanged
        {r + "/games/psx", r + "/games/psx"},      // existing folder: unchanged
        {r + "/games/psx/", r + "/games/psx/"},
        {r + "/games/psx/x.000", r + "/games/psx/"},      // missing file
        {r + "/games/gone/deeper/x.000", r + "/games/"},  // missing tail
        {r + "/games/a.bin/x", r + "/games/"},            // through a file
        {"/no_such_root_tilmo/a/b", "/"},                 // missing everything
        {"games/a.bin", r + "/games/a.bin"},              // relative: made absolute
        {"games/missing.bin", r + "/games/"},
        {"./games//psx/../a.bin", r + "/games/a.bin"},  // dots and doubled separators
        {"C:\\games\\psx\\x.000", r + "/"},             // a drive letter is just a name here
        {"\\\\server\\share\\x", r + "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestExistingPath(c.in), c.want) << "'" << c.in << "'";
}

TEST_F(PathRepair, ResultAlwaysExists)
{
    for (const std::string& p : {std::string("/no_such_root_tilmo"), std::string("x/y/z"), std::string("..")})
        EXPECT_TRUE(fs::exists(NearestExistingPath(p))) << p;
}

}  // namespace
}  // namespace tilmo
