// Runs the real Kestrum binary in tmp/a/b, so that "../.." is tmp.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/serialconv/KestrumTestSupport.h"

using namespace kestrum_test;

namespace {

// The child exits with this code when the chdir, the change of user or the exec fails. It differs
// from the 0 and 1 that the tests expect of Kestrum itself, so a failed start can't pass for a
// result.
constexpr int kCouldNotStart = 126;

// Takes the descriptor by reference and leaves -1 behind, so a second call does nothing. Send and
// Wait both close in_ and rely on that.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads up to the end of the pipe and closes it. The end comes only when no process holds the
// write side any more, which is why the constructor closes the parent's copies after the fork.
std::string Drain(int& fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    CloseFd(fd);
    return text;
}

struct Outcome {
    bool exited = false;
    int code = -1;   // exit code when exited
    int signal = 0;  // the signal that ended it otherwise
    std::string out, err;
};

enum class Input { Pipe, DevNull };

class Program {
public:
    // Starts Kestrum in folder cwd. With closedStdout its standard output is
    // a pipe that nobody reads any more; with user set it runs as that user.
    Program(const fs::path& cwd, Input input, bool closedStdout = false, std::optional<uid_t> user = std::nullopt)
    {
        int in[2], out[2], err[2];
        // Close-on-exec keeps the spare pipe ends out of Kestrum: if it inherited the write end of
        // its own input, it would never see that input end. The dup2 copies on 0, 1 and 2 don't
        // carry the flag and stay open.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        // Closed before the fork, so there is no moment at which the child's output has a reader.
        if (closedStdout)
            ::close(out[0]);
        const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const std::string dir = cwd.string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // The program must stand on its own against a closed output.
            ::signal(SIGPIPE, SIG_DFL);
            ::dup2(input == Input::Pipe ? in[0] : devNull, 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            // The folder is entered with the starting user's rights, before any change of user.
            if (::chdir(dir.c_str()) != 0)
                ::_exit(kCouldNotStart);
            // The group has to go first: once the user id is no longer root, setgid would be
            // refused.
            if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0))
                ::_exit(kCouldNotStart);
            ::execl(KESTRUM_BINARY, KESTRUM_BINARY, "ignored-argument", static_cast<char*>(nullptr));
            ::_exit(kCouldNotStart);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        ::close(devNull);
        in_ = in[1];
        out_ = closedStdout ? -1 : out[0];
        err_ = err[0];
    }
    ~Program()
    {
        // After Wait pid_ is -1, and kill with -1 would signal every process this user may reach,
        // so the guard matters.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }

    // Sends the text and then the end of input. With Input::DevNull nobody reads this pipe, so the
    // write may fail, and its result is dropped. The ignored SIGPIPE stays set for the whole test
    // process and would pass through exec, hence the reset in the constructor's child.
    void Send(const std::string& text)
    {
        // A child that already ended must not end the test by SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        if (in_ >= 0)
            (void)!::write(in_, text.data(), text.size());
        CloseFd(in_);
    }

    // Reads standard output until it holds text (or ends); returns all so far.
    std::string ReadOutUntil(const std::string& text)
    {
        // One byte at a time, so reading stops right behind the text and the rest is left for Wait
        // to drain.
        char c;
        while (out_ >= 0 && outSoFar_.find(text) == std::string::npos) {
            const ssize_t n = ::read(out_, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            outSoFar_ += c;
        }
        return outSoFar_;
    }

    // Call it before Wait, while pid_ still names the child. Wait is still needed afterwards to
    // collect the status.
    void Kill() { ::kill(pid_, SIGKILL); }

    // The order matters: closing the input releases a child that waits for Enter, and draining its
    // output lets it go on when a pipe is full. Only then can waitpid return. Clearing pid_ tells
    // the destructor that nothing is left to kill.
    Outcome Wait()
    {
        CloseFd(in_);
        Outcome o;
        o.out = outSoFar_ + (out_ >= 0 ? Drain(out_) : std::string());
        o.err = Drain(err_);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        o.exited = WIFEXITED(status);
        o.code = o.exited ? WEXITSTATUS(status) : -1;
        o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return o;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string outSoFar_;
};

// A Windows-1252 list with a duplicate, and the serial list it gives.
std::string GameListFixture()
{
    // The third line has no name and so takes the one before it, but its serial differs, so only
    // the second line counts as a duplicate.
    const std::u32string game = GameLine(U"Caf\u00E9", U"1", U"SLUS-00594", U"NTSC-U", U"", U"", U"n");
    return Cp1252(game + U"\r\n" + game + U"\r\n" + GameLine(U"", U"2", U"SLUS-00595"));
}
const std::string kFixtureList = "SLUS_005.94\tNTSC-U\t\t\t1\tCaf\xC3\xA9\tn\r\n"
                                 "SLUS_005.94\tNTSC-U\t\t\t1\tCaf\xC3\xA9\tn\r\n"
                                 "SLUS_005.95\t\t\t\t2\tCaf\xC3\xA9\t\r\n";
// The input holds the accented letter as the single byte E9; the console gets it as UTF-8, C3 A9.
const std::string kFixtureConsole = "Starting...\nDuplicate detected: Caf\xC3\xA9\nFinished.\n";

// A tree with that game list and the old serial list in place.
struct FixtureTree : TempTree {
    FixtureTree()
    {
        // The base class has already created a/b, so both lists can be written straight away.
        WriteText(gameList(), GameListFixture());
        WriteText(serialList(), kOldList);
    }
};

}  // namespace

TEST(KestrumProgram, ConvertsInItsCurrentFolderAndWaitsForEnter)
{
    // Through the pipe Kestrum gets a real Enter; from /dev/null it gets the end of input at once.
    // Both have to end the wait with code 0.
    for (const Input input : {Input::Pipe, Input::DevNull}) {
        FixtureTree tree;
        Program p(tree.work(), input);
        p.Send("\n");
        const Outcome o = p.Wait();
        EXPECT_TRUE(o.exited);
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(o.out, kFixtureConsole);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(ReadText(tree.serialList()), kFixtureList);
        EXPECT_EQ(tree.RootEntries(), kCleanRoot);
    }
}

TEST(KestrumProgram, ListIsCompleteWhileItWaitsAndSurvivesAKill)
{
    FixtureTree tree;
    Program p(tree.work(), Input::Pipe);
    // Nothing has been sent and the pipe is still open, so Kestrum is waiting for input when the
    // list is read.
    EXPECT_EQ(p.ReadOutUntil("Finished.\n"), kFixtureConsole);
    EXPECT_EQ(ReadText(tree.serialList()), kFixtureList);
    p.Kill();
    const Outcome o = p.Wait();
    // Death by SIGKILL shows that the program was still running at that point and had not already
    // exited.
    EXPECT_EQ(o.signal, SIGKILL);
    EXPECT_EQ(ReadText(tree.serialList()), kFixtureList);
    EXPECT_EQ(tree.RootEntries(), kCleanRoot);
}

TEST(KestrumProgram, AClosedStandardOutputIsAnIoErrorNotASignal)
{
    FixtureTree tree;
    Program p(tree.work(), Input::Pipe, /*closedStdout=*/true);
    p.Send("\n");
    const Outcome o = p.Wait();
    EXPECT_TRUE(o.exited) << "ended by signal " << o.signal;
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find("standard output"), std::string::npos) << o.err;
    // The first console line already fails, so the old list must not have been replaced.
    EXPECT_EQ(ReadText(tree.serialList()), kOldList);
    EXPECT_EQ(tree.RootEntries(), kCleanRoot);
}

TEST(KestrumProgram, WithoutAGameListItFailsAndTouchesNothing)
{
    TempTree tree;
    WriteText(tree.serialList(), kOldList);
    Program p(tree.work(), Input::DevNull);
    const Outcome o = p.Wait();
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("kestrum.txt"), std::string::npos) << o.err;
    EXPECT_EQ(ReadText(tree.serialList()), kOldList);
    EXPECT_EQ(tree.RootEntries(), kCleanRoot);
}

TEST(KestrumProgram, AnUnwritableTargetFolderFailsBeforeStarting)
{
    FixtureTree tree;
    // Another user must be able to read the game list, or the run would fail on that file and not
    // on the target folder.
    fs::permissions(tree.gameList(), fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
    fs::permissions(tree.root(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // An administrator writes anywhere, so then the run goes as "nobody".
    std::optional<uid_t> user;
    if (::access(tree.root().c_str(), W_OK) == 0)
        user = 65534;
    Program p(tree.work(), Input::Pipe, false, user);
    p.Send("\n");
    const Outcome o = p.Wait();
    // Skips only when a change of user was asked for; without one, code 126 fails the test below.
    if (user && o.code == kCouldNotStart)
        GTEST_SKIP() << "cannot run as another user here";
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("psx_serials.txt"), std::string::npos) << o.err;
    EXPECT_EQ(ReadText(tree.serialList()), kOldList);
    EXPECT_EQ(tree.RootEntries(), kCleanRoot);
}
