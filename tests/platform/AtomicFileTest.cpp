#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using testsupport::ReadText;
using testsupport::TempDir;
using testsupport::WriteText;

namespace {

// Sets the writer's test hooks for one scope.
struct Hooks {
    explicit Hooks(const plat::AtomicFileTestHooks& hooks) { plat::SetAtomicFileTestHooks(hooks); }
    ~Hooks() { plat::SetAtomicFileTestHooks({}); }
};

bool TakesUnnamedFiles(const TempDir& dir)
{
    const int fd = ::open(dir.Path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st { };
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(AtomicFile, KeepsTheOldFileUntilCommit)
{
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named temporary file" : "unnamed temporary file");
        const Hooks hooks({nullptr, namedOnly});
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
        EXPECT_EQ(dir.Names(), std::set<std::string>{"s.ini"});
        std::string err;
        EXPECT_FALSE(plat::WriteFileAtomic(dir.File("no/x"), "y", &err));
        EXPECT_NE(err.find("No such file"), std::string::npos) << err;
        // A folder in the target's place fails at the rename; the name given
        // to the complete file goes again.
        ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
        EXPECT_FALSE(plat::WriteFileAtomic(dir.File("folder"), "y", &err));
        EXPECT_EQ(dir.Names(), (std::set<std::string>{"folder", "s.ini"}));
    }
}

// The new file has the old one's permissions; a new file 0666 less the umask.
TEST(AtomicFile, KeepsTheOldFilesPermissions)
{
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named temporary file" : "unnamed temporary file");
        const Hooks hooks({nullptr, namedOnly});
        TempDir dir("atomic-mode");
        for (const mode_t mode : {0600, 0640, 0664, 0222, 0777, 04755}) {
            const std::string f = dir.File("m" + std::to_string(mode));
            WriteText(f, "old");
            ASSERT_EQ(::chmod(f.c_str(), mode), 0);
            ASSERT_TRUE(plat::WriteFileAtomic(f, "new")) << mode;
            EXPECT_EQ(ModeOf(f), mode) << std::oct << mode;
        }
        const mode_t mask = ::umask(027);
        ASSERT_TRUE(plat::WriteFileAtomic(dir.File("fresh"), "new"));
        ::umask(mask);
        EXPECT_EQ(ModeOf(dir.File("fresh")), 0640u);
    }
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
    EXPECT_EQ(err, "Permission denied");  // the reason only: callers name the file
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

namespace {
plat::AtomicStep g_stopAt;

// Forks a writer of target that stops itself on reaching the step (the
// first Write of two for Written), and kills it there.
void KillWriterAt(const std::string& target, plat::AtomicStep step, bool namedOnly, const std::string& content)
{
    g_stopAt = step;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        plat::SetAtomicFileTestHooks({[](plat::AtomicStep s) {
                                          if (s == g_stopAt)
                                              ::raise(SIGSTOP);
                                      },
                                      namedOnly});
        plat::AtomicFile file(target);
        const size_t half = content.size() / 2;
        const bool ok = file.Open() && file.Write(content.substr(0, half)) && file.Write(content.substr(half)) &&
                        file.Commit();
        ::_exit(ok ? 3 : 4);  // the step never came
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "writer ended with " << status;
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
}
}  // namespace

// A writer killed at each step: the old file whole until the rename, the new
// one after it. With unnamed temporary files nothing is left beside it but
// in the instant between naming and renaming; with named ones (file systems
// that refuse unnamed files) a kill before the rename leaves that one file.
TEST(AtomicFile, AKilledWriterLeavesTheOldFileWhole)
{
    using plat::AtomicStep;
    struct Case {
        AtomicStep step;
        bool namedOnly;
        bool replaced;    // the target holds the new content
        size_t leftOver;  // temporary files beside it
    };
    const Case cases[] = {
        {AtomicStep::Created, false, false, 0}, {AtomicStep::Written, false, false, 0},
        {AtomicStep::Synced, false, false, 0},  {AtomicStep::Named, false, false, 1},
        {AtomicStep::Replaced, false, true, 0}, {AtomicStep::Created, true, false, 1},
        {AtomicStep::Written, true, false, 1},  {AtomicStep::Synced, true, false, 1},
        {AtomicStep::Replaced, true, true, 0},
    };
    TempDir probe("atomic-probe");
    const bool unnamed = TakesUnnamedFiles(probe);
    const std::string oldContent(100000, 'o');
    const std::string newContent = std::string(150000, 'n') + "end";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << (c.namedOnly ? " named" : ""));
        if (!c.namedOnly && !unnamed) {
            ADD_FAILURE() << "the temporary folder's file system takes no unnamed files";
            continue;
        }
        TempDir dir("atomic-kill");
        const std::string target = dir.File("psx_serials.txt");
        WriteText(target, oldContent);
        KillWriterAt(target, c.step, c.namedOnly, newContent);
        EXPECT_EQ(ReadText(target), c.replaced ? newContent : oldContent);
        std::set<std::string> names = dir.Names();
        EXPECT_EQ(names.erase("psx_serials.txt"), 1u);
        ASSERT_EQ(names.size(), c.leftOver);
        for (const std::string& name : names) {
            EXPECT_TRUE(name.starts_with("psx_serials.txt.")) << name;
            if (c.step == AtomicStep::Named) {
                EXPECT_EQ(ReadText(dir.File(name)), newContent);  // named only once complete
            }
        }
    }
}
