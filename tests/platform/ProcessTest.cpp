// Child processes: argument vectors passed verbatim (any bytes), descriptors,
// waits, kills and failed starts, with recording shell scripts in a temp folder.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Process.h"
#include "tests/support/TempDir.h"

namespace {

class ProcessTest : public ::testing::Test {
protected:
    testsupport::TempDir dir_{"process"};

    std::string Script(const std::string& name, const std::string& body, bool executable = true)
    {
        const std::string path = dir_.File(name);
        testsupport::WriteText(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), executable ? 0755 : 0644);
        return path;
    }
    std::string Read(const std::string& name) const { return testsupport::ReadText(dir_.File(name)); }
};

TEST_F(ProcessTest, ArgumentsReachTheChildVerbatim)
{
    const std::string out = dir_.File("args.txt");
    const std::string script = Script("record.bat",
                                      "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done > '" + out + "'\n");
    // Each would run `touch pwned` if a shell ever parsed it.
    const std::string touch = "touch '" + dir_.File("pwned") + "'";
    const std::vector<std::string> args = {
        "with blank",
        "quo\"te's",
        "\"" + touch + "\"",
        "a;b & c | d",
        "x; " + touch,
        "$(" + touch + ")",
        "`" + touch + "`",
        "line\n" + touch,
        "",
        "*",
        "caf\xE9 x.bin",
        "\xFF\xFE\x80\x01",
    };
    // As a batch file is run: the interpreter, the script's path, the arguments.
    std::vector<std::string> argv = {"/bin/sh", script};
    argv.insert(argv.end(), args.begin(), args.end());
    plat::TProcess p;
    ASSERT_TRUE(p.Start("/bin/sh", argv)) << p.Error();
    p.WaitForExit();
    std::string expected;
    for (const std::string& a : args)
        expected += "<" + a + ">\n";
    EXPECT_EQ(Read("args.txt"), expected);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("pwned")));
    EXPECT_FALSE(p.Running());
    ASSERT_TRUE(WIFEXITED(p.Status()));
    EXPECT_EQ(WEXITSTATUS(p.Status()), 0);
}

TEST_F(ProcessTest, ChildInheritsNoDescriptorBeyondTheStandardThree)
{
    // A descriptor left open without close-on-exec, as a careless library might.
    const int fd = ::open(dir_.File("held").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::dup2(fd, 57), 57);
    const std::string script = Script(
        "fds.sh",
        "for n in 0 1 2 57; do if [ -e /proc/$$/fd/$n ]; then echo \"$n open\"; else echo \"$n closed\"; fi; done > '" +
            dir_.File("fds.txt") + "'\n");
    plat::TProcess p;
    ASSERT_TRUE(p.Start(script, {script}));
    p.WaitForExit();
    ::close(57);
    ::close(fd);
    EXPECT_EQ(Read("fds.txt"), "0 open\n1 open\n2 open\n57 closed\n");
}

TEST_F(ProcessTest, FailedStartsAreReported)
{
    plat::TProcess p;
    EXPECT_FALSE(p.Start(dir_.File("missing"), {"missing"}));
    EXPECT_NE(p.Error().find(dir_.File("missing")), std::string::npos) << p.Error();
    EXPECT_FALSE(p.Started());
    const std::string plain = Script("plain.sh", "exit 0\n", false);
    EXPECT_FALSE(p.Start(plain, {plain}));
    EXPECT_FALSE(p.Error().empty());
    EXPECT_FALSE(p.Start("", {}));
    // Waiting on a start that failed returns at once and does nothing.
    p.WaitForExit();
    p.Kill();
    EXPECT_FALSE(p.Running());
}

TEST_F(ProcessTest, WaitReturnsOnlyAfterTheChildHasEnded)
{
    const std::string script = Script("slow.sh", "sleep 0.3; echo done > '" + dir_.File("done.txt") + "'; exit 3\n");
    plat::TProcess p;
    ASSERT_TRUE(p.Start(script, {script}));
    EXPECT_TRUE(p.Running());
    p.WaitForExit();
    EXPECT_EQ(Read("done.txt"), "done\n");
    ASSERT_TRUE(WIFEXITED(p.Status()));
    EXPECT_EQ(WEXITSTATUS(p.Status()), 3);
}

TEST_F(ProcessTest, KillEndsTheChildAtOnceAndWaitsForIt)
{
    // The child would write its file on a normal end; killed, it must not.
    const std::string script = Script("viewer.sh", "trap 'echo saved > \"" + dir_.File("saved.txt") +
                                                       "\"' TERM EXIT\nwhile :; do sleep 0.05; done\n");
    plat::TProcess p;
    ASSERT_TRUE(p.Start(script, {script}));
    const pid_t pid = p.Pid();
    p.Kill();
    EXPECT_FALSE(p.Running());
    ASSERT_TRUE(WIFSIGNALED(p.Status()));
    EXPECT_EQ(WTERMSIG(p.Status()), SIGKILL);
    EXPECT_FALSE(std::filesystem::exists(dir_.File("saved.txt")));
    // Reaped: the process id no longer names a child of ours.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    // A child that has ended by itself is only reaped.
    const std::string quick = Script("quick.sh", "exit 0\n");
    ASSERT_TRUE(p.Start(quick, {quick}));
    p.WaitForExit();
    p.Kill();
    EXPECT_TRUE(WIFEXITED(p.Status()));
}

TEST(CommandInterpreterTest, ComSpecElseTheShell)
{
    const char* old = std::getenv("ComSpec");
    const std::string saved = old ? old : "";
    ::setenv("ComSpec", "/opt/other/sh", 1);
    EXPECT_EQ(plat::CommandInterpreter(), "/opt/other/sh");
    ::setenv("ComSpec", "", 1);
    EXPECT_EQ(plat::CommandInterpreter(), "/bin/sh");
    ::unsetenv("ComSpec");
    EXPECT_EQ(plat::CommandInterpreter(), "/bin/sh");
    if (old)
        ::setenv("ComSpec", saved.c_str(), 1);
}

}  // namespace
