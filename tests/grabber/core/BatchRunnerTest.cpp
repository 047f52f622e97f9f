// The batch runner: the interpreter on the batch file with one argument, all
// as the bytes given, and the batch files that cannot be run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

#include "grabber/core/BatchRunner.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace tinctor;

namespace {

namespace fs = std::filesystem;

void WriteScript(const std::string& path, const std::string& body, mode_t mode = 0644)
{
    testsupport::WriteText(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), mode);
}

TEST(BatchRunnerTest, RunsTheInterpreterOnTheBatchFileAndWaits)
{
    testsupport::TempDir dir("tinctor-batch");
    // A resource folder and an argument whose names are no UTF-8.
    const std::string folder = dir.File("Tinct\xF6r.res") + "/";
    fs::create_directory(folder);
    const std::string log = dir.File("log");
    // Not executable: the interpreter reads it. The wait covers its sleep.
    WriteScript(folder + "Bmp2tilmO.bat", "sleep 0.2; printf '<%s>' \"$0\" \"$@\" > '" + log + "'\n");
    const std::string arg = "caf\xE9 \"x\"; $(y).bin";
    std::string error;
    ASSERT_TRUE(RunBatchFile("/bin/sh", folder, "Bmp2tilmO.bat", arg, true, &error)) << error;
    EXPECT_EQ(testsupport::ReadText(log), "<" + folder + "Bmp2tilmO.bat><" + arg + ">");
}

TEST(BatchRunnerTest, ABatchFileThatCannotRunOrAMissingInterpreterIsAFailure)
{
    testsupport::TempDir dir("tinctor-batch");
    dir.OpenToEveryone();
    const std::string folder = dir.Path().string() + "/";
    const std::string ran = dir.File("ran");
    const std::string body = "touch '" + ran + "'\n";
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string interpreter = "/bin/sh";
    };
    const Case cases[] = {
        {"missing", [] {}},
        {"a folder", [&] { fs::create_directory(folder + "x.bat"); }},
        {"a FIFO", [&] { ::mkfifo((folder + "x.bat").c_str(), 0666); }},
        {"a link to nothing", [&] { fs::create_symlink(folder + "gone", folder + "x.bat"); }},
        {"no interpreter", [&] { WriteScript(folder + "x.bat", body); }, folder + "no-sh"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder + "x.bat");
        c.make();
        std::string error;
        EXPECT_FALSE(RunBatchFile(c.interpreter, folder, "x.bat", "a", true, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_FALSE(fs::exists(ran)) << c.name;
    }
    // A file the user may not read, as an unprivileged user.
    fs::remove_all(folder + "x.bat");
    WriteScript(folder + "x.bat", body, 0200);
    EXPECT_EQ(testsupport::RunUnprivileged(
                  [&]() -> std::string { return RunBatchFile("/bin/sh", folder, "x.bat", "a", true) ? "ran" : ""; }),
              "");
    EXPECT_FALSE(fs::exists(ran));
}

}  // namespace
