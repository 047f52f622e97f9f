#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

TEST(AtomicFile, KeepsTheOldFileUntilCommit)
{
    TempDir dir("atomic");
    const std::string f = dir.File("s.ini");
    WriteText(f, "old");
    {
        plat::AtomicFile a(f);
        ASSERT_TRUE(a.Open());
        ASSERT_TRUE(a.Write("new content"));
        // Dropped without commit: the old file stays, no temporary is left.
    }
    EXPECT_EQ(ReadText(f), "old");
    EXPECT_EQ(dir.Names(), std::set<std::string>{"s.ini"});
    ASSERT_TRUE(plat::WriteFileAtomic(f, "new"));
    EXPECT_EQ(ReadText(f), "new");
    std::string err;
    EXPECT_FALSE(plat::WriteFileAtomic(dir.File("no/x"), "y", &err));
    EXPECT_FALSE(err.empty());
}

// A target the user may not write is refused and left as it was: one
// without a write bit for anyone (refused for root too), and one the user
// lacks the right to write (checked as an unprivileged user).
TEST(AtomicFile, RefusesATargetTheUserMayNotWrite)
{
    TempDir dir("atomic-ro");
    dir.OpenToEveryone();
    const std::string noBits = dir.File("no-write-bits.pal");
    WriteText(noBits, "old");
    ::chmod(noBits.c_str(), 0444);
    std::string err;
    EXPECT_FALSE(plat::WriteFileAtomic(noBits, "new", &err));
    EXPECT_NE(err.find("no-write-bits.pal"), std::string::npos) << err;
    EXPECT_EQ(ReadText(noBits), "old");

    EXPECT_EQ(dir.Names(), std::set<std::string>{"no-write-bits.pal"});

    if (::geteuid() != 0)
        return;  // the next case needs a file of another user
    const std::string rootOnly = dir.File("root-only.pal");
    WriteText(rootOnly, "old");
    ::chmod(rootOnly.c_str(), 0644);
    const std::string child = testsupport::RunUnprivileged([&]() -> std::string {
        std::string error;
        if (plat::WriteFileAtomic(rootOnly, "new", &error))
            return "written";
        return error.find("Permission denied") == std::string::npos ? "unexpected error: " + error : "";
    });
    EXPECT_EQ(child, "");
    EXPECT_EQ(ReadText(rootOnly), "old");
    EXPECT_EQ(dir.Names(), (std::set<std::string>{"no-write-bits.pal", "root-only.pal"}));
}
