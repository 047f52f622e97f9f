#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "tests/support/Errors.h"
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

struct stat StatOf(const std::string& path)
{
    struct stat st { };
    ::lstat(path.c_str(), &st);
    return st;
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Everything under a folder, by path: a file's mode and bytes, a link's
// text, a folder's mode, so that a test sees every change, every leftover.
std::map<std::string, std::string> Snapshot(const testsupport::fs::path& root)
{
    namespace fs = testsupport::fs;
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string path = e.path().lexically_relative(root).string();
        const mode_t mode = StatOf(e.path().string()).st_mode;
        const std::string bits = std::to_string(mode & 07777);
        if (S_ISLNK(mode))
            entries[path] = "link " + fs::read_symlink(e.path()).string();
        else if (S_ISREG(mode))
            entries[path] = "file " + bits + " " + ReadText(e.path());
        else if (S_ISDIR(mode))
            entries[path] = "folder " + bits;
        else
            entries[path] = "other";
    }
    return entries;
}

void Symlink(const std::string& text, const std::string& link)
{
    ASSERT_EQ(::symlink(text.c_str(), link.c_str()), 0) << link << ": " << std::strerror(errno);
}

void Folder(const std::string& path, mode_t mode)
{
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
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
        EXPECT_EQ(err, "No such file or directory");
        EXPECT_EQ(dir.Names(), std::set<std::string>{"s.ini"});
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
    EXPECT_EQ(err, "Permission denied");  // the reason alone: callers name the file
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
        return error == "Permission denied" ? "" : "unexpected error: " + error;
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
// one after it and after the folder's sync. With unnamed temporary files
// nothing is left beside it but in the instant between naming and renaming;
// with named ones (file systems that refuse unnamed files) a kill before the
// rename leaves that one file.
TEST(AtomicFile, AKilledWriterLeavesTheOldFileWhole)
{
    using plat::AtomicStep;
    struct Case {
        AtomicStep step;
        bool namedOnly;
        bool replaced;    // the target holds the new content
        size_t leftOver;  // temporary files beside it
        std::string target = "psx_serials.txt";
    };
    // The longest name a folder takes leaves no room for the random part.
    const std::string longest(255, 'n');
    const Case cases[] = {
        {AtomicStep::Created, false, false, 0},         {AtomicStep::Written, false, false, 0},
        {AtomicStep::Synced, false, false, 0},          {AtomicStep::Named, false, false, 1},
        {AtomicStep::Replaced, false, true, 0},         {AtomicStep::FolderSynced, false, true, 0},
        {AtomicStep::Created, true, false, 1},          {AtomicStep::Written, true, false, 1},
        {AtomicStep::Synced, true, false, 1},           {AtomicStep::Replaced, true, true, 0},
        {AtomicStep::FolderSynced, true, true, 0},      {AtomicStep::Named, false, false, 1, longest},
        {AtomicStep::Created, true, false, 1, longest},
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
        const std::string target = dir.File(c.target);
        WriteText(target, oldContent);
        KillWriterAt(target, c.step, c.namedOnly, newContent);
        EXPECT_EQ(ReadText(target), c.replaced ? newContent : oldContent);
        std::set<std::string> names = dir.Names();
        EXPECT_EQ(names.erase(c.target), 1u);
        ASSERT_EQ(names.size(), c.leftOver);
        for (const std::string& name : names) {
            // A leftover shows whose it is, and fits in the folder.
            EXPECT_TRUE(name.starts_with(c.target.substr(0, 255 - 7) + ".")) << name;
            EXPECT_LE(name.size(), 255u);
            if (c.step == AtomicStep::Named) {
                EXPECT_EQ(ReadText(dir.File(name)), newContent);  // named only once complete
            }
        }
    }
}

namespace {

// A fixture under dir; the target it returns is relative to dir.
using Fixture = std::string (*)(const TempDir& dir);

std::string LinkTo(const TempDir& dir, const std::string& text)
{
    Symlink(text, dir.File("target"));
    return "target";
}

// target -> l1 -> ... -> real.ini: count links in all.
std::string Chain(const TempDir& dir, int count)
{
    WriteText(dir.File("real.ini"), "old");
    for (int i = 0; i < count; ++i)
        Symlink(i + 1 == count ? "real.ini" : "l" + std::to_string(i + 1),
                i == 0 ? dir.File("target") : dir.File("l" + std::to_string(i)));
    return "target";
}

// tmp/link -> ../real.ini, tmp having mode and the owners given (-1: the user).
std::string LinkInSharedFolder(const TempDir& dir, mode_t mode, int folderOwner, int linkOwner)
{
    WriteText(dir.File("real.ini"), "old");
    Folder(dir.File("tmp"), mode);
    EXPECT_EQ(::chown(dir.File("tmp").c_str(), folderOwner, folderOwner), 0);
    Symlink("../real.ini", dir.File("tmp/link"));
    EXPECT_EQ(::lchown(dir.File("tmp/link").c_str(), linkOwner, linkOwner), 0);
    return "tmp/link";
}

}  // namespace

// What a target that is not a plain file becomes: a link is written
// through (the file it names replaced, the link as it was), anything else
// that is not a regular file is refused with everything left as it was.
TEST(AtomicFile, WritesThroughLinksAndRefusesWhatIsNoFile)
{
    struct Case {
        const char* name;
        Fixture make;
        const char* written;  // the file that gets the new bytes, when the write succeeds
        const char* error;    // the reason, when it fails
        bool root = false;    // set up by root only (files of another user)
        // Written by an unprivileged user, so that a writer that did replace
        // a system file could not.
        bool unprivileged = false;
    };
    const Case cases[] = {
        {"a link",
         [](const TempDir& d) {
             WriteText(d.File("real.ini"), "old");
             return LinkTo(d, "real.ini");
         },
         "real.ini", nullptr},
        {"a chain of links, one absolute",
         [](const TempDir& d) {
             WriteText(d.File("real.ini"), "old");
             Symlink("l2", d.File("target"));
             Symlink(d.File("l3"), d.File("l2"));
             Symlink("real.ini", d.File("l3"));
             return std::string("target");
         },
         "real.ini", nullptr},
        {"40 links", [](const TempDir& d) { return Chain(d, 40); }, "real.ini", nullptr},
        {"41 links", [](const TempDir& d) { return Chain(d, 41); }, nullptr, "Too many levels of symbolic links"},
        {"a loop",
         [](const TempDir& d) {
             Symlink("target", d.File("other"));
             return LinkTo(d, "other");
         },
         nullptr, "Too many levels of symbolic links"},
        {"a relative link in another folder, taken from that folder",
         [](const TempDir& d) {
             Folder(d.File("sub"), 0755);
             WriteText(d.File("real.ini"), "old");
             WriteText(d.File("sub/real.ini"), "old");
             Symlink("real.ini", d.File("sub/link"));
             return LinkTo(d, "sub/link");
         },
         "sub/real.ini", nullptr},
        {"'..' after a linked folder, left to the system",
         [](const TempDir& d) {
             Folder(d.File("x"), 0755);
             Folder(d.File("x/y"), 0755);
             Symlink("x/y", d.File("a"));
             Symlink("../real.ini", d.File("x/y/link"));
             WriteText(d.File("x/real.ini"), "old");
             WriteText(d.File("real.ini"), "old");  // where a cut of "a/.." by text would lead
             return LinkTo(d, "a/link");
         },
         "x/real.ini", nullptr},
        {"a dangling link", [](const TempDir& d) { return LinkTo(d, "new.ini"); }, "new.ini", nullptr},
        {"a dangling link into a missing folder", [](const TempDir& d) { return LinkTo(d, "missing/new.ini"); },
         nullptr, "No such file or directory"},
        {"a link to a read-only file",
         [](const TempDir& d) {
             WriteText(d.File("real.ini"), "old");
             ::chmod(d.File("real.ini").c_str(), 0444);
             return LinkTo(d, "real.ini");
         },
         nullptr, "Permission denied"},
        {"a hard link: the other name keeps the old bytes",
         [](const TempDir& d) {
             WriteText(d.File("real.ini"), "old");
             EXPECT_EQ(::link(d.File("real.ini").c_str(), d.File("target").c_str()), 0);
             return std::string("target");
         },
         "target", nullptr},
        {"a 255-byte name",
         [](const TempDir& d) {
             WriteText(d.File(std::string(255, 'n')), "old");
             return std::string(255, 'n');
         },
         nullptr, nullptr},
        {"a folder",
         [](const TempDir& d) {
             Folder(d.File("target"), 0755);
             return std::string("target");
         },
         nullptr, "Is a directory"},
        {"a link to a folder",
         [](const TempDir& d) {
             Folder(d.File("sub"), 0755);
             return LinkTo(d, "sub");
         },
         nullptr, "Is a directory"},
        {"a FIFO",
         [](const TempDir& d) {
             EXPECT_EQ(::mkfifo(d.File("target").c_str(), 0644), 0);
             return std::string("target");
         },
         nullptr, "Not a regular file"},
        {"a link to /dev/null", [](const TempDir& d) { return LinkTo(d, "/dev/null"); }, nullptr, "Not a regular file",
         false, true},
        {"a device",
         [](const TempDir& d) {
             EXPECT_EQ(::mknod(d.File("target").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
             return std::string("target");
         },
         nullptr, "Not a regular file", true},
        {"the user's own link in a sticky folder everyone may write",
         [](const TempDir& d) { return LinkInSharedFolder(d, 01777, -1, -1); }, "real.ini", nullptr},
        {"the user's own link in another user's sticky folder",
         [](const TempDir& d) { return LinkInSharedFolder(d, 01777, 65534, -1); }, "real.ini", nullptr, true},
        {"another user's link in a sticky folder everyone may write",
         [](const TempDir& d) { return LinkInSharedFolder(d, 01777, -1, 65534); }, nullptr, "Permission denied", true},
        {"a link of the sticky folder's owner",
         [](const TempDir& d) { return LinkInSharedFolder(d, 01777, 65534, 65534); }, "real.ini", nullptr, true},
        {"another user's link in a folder everyone may write, not sticky",
         [](const TempDir& d) { return LinkInSharedFolder(d, 0777, -1, 65534); }, "real.ini", nullptr, true},
    };
    const std::string made = "file " + std::to_string(0666 & ~CurrentUmask()) + " ";
    for (const bool namedOnly : {false, true}) {
        const Hooks hooks({nullptr, namedOnly});
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (namedOnly ? ", named temporary file" : ""));
            if (c.root && ::geteuid() != 0)
                continue;  // needs a link of another user
            TempDir dir("atomic-links");
            const std::string target = c.make(dir);
            std::map<std::string, std::string> expected = Snapshot(dir.Path());
            // A name without a link or error in the table is the target itself.
            const std::string written = c.written ? c.written : c.error ? "" : target;
            if (!written.empty()) {
                const auto old = expected.find(written);
                expected[written] = old == expected.end() ? made + "new"
                                                          : old->second.substr(0, old->second.size() - 3) + "new";
            }
            std::string error;
            if (c.unprivileged) {
                dir.OpenToEveryone();
                error = testsupport::RunUnprivileged([&]() -> std::string {
                    plat::SetAtomicFileTestHooks({nullptr, namedOnly});
                    std::string reason;
                    return plat::WriteFileAtomic(dir.File(target), "new", &reason) ? "" : reason;
                });
            } else if (!plat::WriteFileAtomic(dir.File(target), "new", &error)) {
                EXPECT_FALSE(error.empty());
            }
            EXPECT_EQ(error, c.error ? c.error : "");
            EXPECT_EQ(Snapshot(dir.Path()), expected);
        }
    }
    struct stat null { };
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// The temporary file goes in the folder of the file the link names, so the
// rename works where that folder is on another file system than the link.
TEST(AtomicFile, WritesThroughALinkIntoAnotherFileSystem)
{
    TempDir here("atomic-here");
    if (!testsupport::fs::is_directory("/dev/shm"))
        GTEST_SKIP() << "no /dev/shm";
    TempDir there("atomic-there", "/dev/shm");
    if (StatOf(here.Path().string()).st_dev == StatOf(there.Path().string()).st_dev)
        GTEST_SKIP() << "/dev/shm is on the test folder's file system";
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named temporary file" : "unnamed temporary file");
        const Hooks hooks({nullptr, namedOnly});
        WriteText(there.File("Tilmo.ini"), "old");
        ::unlink(here.File("Tilmo.ini").c_str());
        Symlink(there.File("Tilmo.ini"), here.File("Tilmo.ini"));
        std::string error;
        ASSERT_TRUE(plat::WriteFileAtomic(here.File("Tilmo.ini"), "new", &error)) << error;
        EXPECT_EQ(ReadText(there.File("Tilmo.ini")), "new");
        EXPECT_TRUE(S_ISLNK(StatOf(here.File("Tilmo.ini")).st_mode));
        EXPECT_EQ(here.Names(), std::set<std::string>{"Tilmo.ini"});
        EXPECT_EQ(there.Names(), std::set<std::string>{"Tilmo.ini"});
    }
}

// Run as root on a user's file, the new file stays the user's, set-ID bits
// included (which a change of owner clears).
TEST(AtomicFile, KeepsTheOwnerAndGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named temporary file" : "unnamed temporary file");
        const Hooks hooks({nullptr, namedOnly});
        TempDir dir("atomic-owner");
        for (const mode_t mode : {0600, 04755, 02750}) {
            const std::string f = dir.File("m" + std::to_string(mode));
            WriteText(f, "old");
            ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(f.c_str(), mode), 0);
            ASSERT_TRUE(plat::WriteFileAtomic(f, "new")) << mode;
            const struct stat st = StatOf(f);
            EXPECT_EQ(st.st_uid, 65534u) << mode;
            EXPECT_EQ(st.st_gid, 65534u) << mode;
            EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
            EXPECT_EQ(ReadText(f), "new");
        }
    }
}

// A user who may write a file of another user (root's, open to all) saves
// it; the new file is the user's own, since only root may give it away.
TEST(AtomicFile, AFileOfAnotherUserThatTheUserMayWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file of another user";
    TempDir dir("atomic-other");
    dir.OpenToEveryone();
    const std::string f = dir.File("Tilmo.ini");
    WriteText(f, "old");
    ASSERT_EQ(::chmod(f.c_str(), 0666), 0);
    const std::string child = testsupport::RunUnprivileged([&]() -> std::string {
        std::string error;
        return plat::WriteFileAtomic(f, "new", &error) ? "" : error;
    });
    EXPECT_EQ(child, "");
    EXPECT_EQ(ReadText(f), "new");
    EXPECT_EQ(StatOf(f).st_uid, 65534u);
    EXPECT_EQ(ModeOf(f), 0666u);
    EXPECT_EQ(dir.Names(), std::set<std::string>{"Tilmo.ini"});
}

// On a disk that cannot set modes the save goes on, and the new file is
// made with the old permissions less the umask: never open to more users.
TEST(AtomicFile, AModeThatCannotBeSetDoesNotStopTheWrite)
{
    const mode_t mask = ::umask(022);
    for (const bool namedOnly : {false, true}) {
        SCOPED_TRACE(namedOnly ? "named temporary file" : "unnamed temporary file");
        const Hooks hooks({nullptr, namedOnly, true});
        TempDir dir("atomic-nochmod");
        const std::pair<mode_t, mode_t> cases[] = {{0600, 0600}, {0640, 0640}, {0666, 0644}, {04755, 0755}};
        for (const auto& [old, made] : cases) {
            const std::string f = dir.File("m" + std::to_string(old));
            WriteText(f, "old");
            ASSERT_EQ(::chmod(f.c_str(), old), 0);
            std::string error;
            EXPECT_TRUE(plat::WriteFileAtomic(f, "new", &error)) << error;
            EXPECT_EQ(ReadText(f), "new");
            EXPECT_EQ(ModeOf(f), made) << std::oct << old;
        }
        EXPECT_EQ(dir.Names().size(), std::size(cases));
    }
    ::umask(mask);
}

// A file its user may write in a folder that user may not write (a user's
// settings beside a program in root's folder) is rewritten in place: the
// same file, streamed bytes held back until Commit, a full disk failing
// before any byte changes. Where no such file is there, or it is read-only,
// the folder's refusal stands.
TEST(AtomicFile, RewritesInPlaceWhereTheFolderTakesNoNewFile)
{
    struct Case {
        const char* name;
        const char* old;  // nullptr: no file there
        mode_t mode;
        std::string content;
        int reserveError;
        const char* error;
    };
    const std::string longer(100000, 'L');
    const Case cases[] = {
        {"shorter", "old settings", 0644, "new", 0, nullptr},
        {"longer", "old settings", 0644, longer, 0, nullptr},
        {"empty", "old settings", 0644, "", 0, nullptr},
        {"full disk", "old settings", 0644, longer, ENOSPC, "No space left on device"},
        {"full disk, shorter", "old settings", 0644, "new", ENOSPC, "No space left on device"},
        {"read-only", "old settings", 0444, "new", 0, "Permission denied"},
        {"missing", nullptr, 0644, "new", 0, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("atomic-inplace");
        dir.OpenToEveryone();
        const std::string folder = dir.File("program");
        Folder(folder, 0755);
        const std::string f = folder + "/Tilmo.ini";
        if (c.old) {
            WriteText(f, c.old);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);  // the child's own file
            }
            ASSERT_EQ(::chmod(f.c_str(), c.mode), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);  // closed to its owner too, for a suite not run as root
        const ino_t inode = StatOf(f).st_ino;
        const std::string child = testsupport::RunUnprivileged([&]() -> std::string {
            plat::SetAtomicFileTestHooks({nullptr, false, false, c.reserveError});
            plat::AtomicFile file(f);
            if (!file.Open())
                return file.Error();
            const size_t half = c.content.size() / 2;
            if (!file.Write(c.content.substr(0, half)) || !file.Write(c.content.substr(half)))
                return "write: " + file.Error();
            if (c.old && ReadText(f) != c.old)
                return "changed before Commit";
            return file.Commit() ? "" : file.Error();
        });
        EXPECT_EQ(child, c.error ? c.error : "");
        if (c.old) {
            EXPECT_EQ(ReadText(f), c.error ? c.old : c.content);
            EXPECT_EQ(StatOf(f).st_ino, inode);
            EXPECT_EQ(ModeOf(f), c.mode);
        }
        EXPECT_EQ(Snapshot(folder).size(), c.old ? 1u : 0u);
    }
}

// A failed save names the file once, as the caller gave it, then the
// system's reason; a read-only file system gives its own reason, not a
// refused permission. That case mounts one in a mount namespace of its own
// child and is skipped where the system does not let the suite mount.
TEST(AtomicFile, AFailedSaveNamesTheFileOnceWithTheSystemsReason)
{
    TempDir dir("atomic-message");
    const std::string readOnly = dir.File("ro.bmp");
    WriteText(readOnly, "old");
    ::chmod(readOnly.c_str(), 0444);
    const std::string fifo = dir.File("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = dir.File("folder.pal");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::pair<std::string, std::string> cases[] = {
        {readOnly, "Permission denied"},
        {dir.File("missing/x.ini"), "No such file or directory"},
        {folder, "Is a directory"},
        {fifo, "Not a regular file"},
    };
    for (const auto& [target, reason] : cases)
        EXPECT_EQ(testsupport::ErrorOf([&] { plat::SaveFileAtomic(target, "new"); }),
                  "Cannot write file \"" + target + "\". " + reason);
    EXPECT_EQ(ReadText(readOnly), "old");

    const std::string mountPoint = dir.File("ro-fs");
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    const std::string child = testsupport::RunInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
            return "skip";
        const std::string kept = mountPoint + "/Tilmo.ini";
        WriteText(kept, "old");
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return "skip";
        for (const std::string& target : {kept, mountPoint + "/new.png"}) {
            const std::string got = testsupport::ErrorOf([&] { plat::SaveFileAtomic(target, "new"); });
            if (got != "Cannot write file \"" + target + "\". Read-only file system")
                return got;
        }
        return ReadText(kept) == "old" ? "" : "changed";
    });
    if (child == "skip")
        GTEST_SKIP() << "no read-only file system can be mounted here";
    EXPECT_EQ(child, "");
}
