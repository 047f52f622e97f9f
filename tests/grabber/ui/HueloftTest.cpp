// Tinctor's window: the three kinds of start, Save and View with recording
// scripts as the batch files and as Tilmo (and with the real Tilmo), their
// failures, the exchange with Tilmo.ini, the frame of the picture and
// palette buttons and the rules of the window's file dialogs.
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <deque>
#include <filesystem>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "grabber/core/Conversions.h"
#include "grabber/ui/Hueloft.h"
#include "platform/BmpFile.h"
#include "platform/Process.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/RecordingBoxes.h"
#include "tests/support/ReplaceCounter.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace tinctor;
using testsupport::ReadText;
using testsupport::WriteText;

namespace {

// Notes which dialog ran and answers with the next path; none left: cancel.
struct AnsweringDialogs : plat::FileDialogHost {
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> asked;
    plat::FileDialogAnswer RunFile(const plat::FileDialogRequest& request, QWidget*) override
    {
        asked.push_back(request.name);
        if (answers.empty())
            return {};
        const std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a ? plat::FileDialogAnswer{true, *a} : plat::FileDialogAnswer{};
    }
    std::optional<std::string> ChooseFolder(const QString&, const std::string&, QPoint) override { return {}; }
};

// Paths are bytes here: a name need not be UTF-8.
bool Exists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

void WriteScript(const std::string& path, const std::string& body)
{
    WriteText(path, "#!/bin/sh\n" + body);
    ::chmod(path.c_str(), 0755);
}

// A line for each run: the arguments, each in angle brackets.
std::string Recorder(const std::string& log)
{
    return "for a in \"$@\"; do printf '<%s>' \"$a\"; done >> '" + log + "'; echo >> '" + log + "'\n";
}

// The same line with the script's name first, into a log that all scripts
// share, so that the order of the runs shows.
std::string RunRecorder(const std::string& runs, const std::string& name)
{
    return "printf '%s' '" + name + "' >> '" + runs + "'; " + Recorder(runs);
}

plat::TBitmap Picture(int width, int height) { return plat::TBitmap(width, height, plat::PixelFormat::pf24bit); }

void Put(plat::TBitmap& b, int x, int y, uint8_t r, uint8_t g, uint8_t bl)
{
    uint8_t* p = b.ScanLine(y) + x * 3;
    p[0] = bl;
    p[1] = g;
    p[2] = r;
}

// The argument vector of a running process.
std::vector<std::string> CommandLine(pid_t pid)
{
    const std::string raw = ReadText("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    for (size_t at = 0; at < raw.size();) {
        const size_t end = raw.find('\0', at);
        args.push_back(raw.substr(at, end - at));
        at = end == std::string::npos ? raw.size() : end + 1;
    }
    return args;
}

// Whether a process holds a file open.
bool HoldsOpen(pid_t pid, const std::string& file)
{
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(fds, ec))
        if (std::filesystem::read_symlink(e.path(), ec).string() == file)
            return true;
    return false;
}

}  // namespace

class ShellWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TempDir> dir_;
    RecordingBoxes boxes_;
    AnsweringDialogs dialogs_;
    int terminated_ = 0;
    std::string exe_, res_;

    std::string Dir(const std::string& name) const { return dir_->File(name); }
    std::string Res(const std::string& name) const { return res_ + name; }
    std::string Runs() const { return ReadText(Dir("runs.log")); }

    // A batch file of the resource folder that records its run, then does body.
    void Batch(const std::string& name, const std::string& body = "")
    {
        WriteScript(Res(name), Recorder(Res(name + ".log")) + RunRecorder(Dir("runs.log"), name) + body);
    }

    std::unique_ptr<TForm1> Start(std::vector<std::string> args)
    {
        SetStartArguments(std::move(args), exe_);
        return std::make_unique<TForm1>();
    }

    // Planes 1024 x 4; pixel (0, 0) red 200, green 10, blue 31 with its mask bit set.
    std::vector<std::string> PlaneFiles()
    {
        plat::TBitmap color = Picture(1024, 4), mask = Picture(1024, 4);
        Put(color, 0, 0, 200, 10, 31);
        Put(color, 1, 0, 1, 2, 3);
        Put(mask, 0, 0, 255, 255, 255);
        plat::SaveBmpFile(color, Dir("color.bmp"));
        plat::SaveBmpFile(mask, Dir("mask.bmp"));
        return {Dir("color.bmp"), Dir("mask.bmp")};
    }

    // A raw VRAM file of 2 MiB, each byte its row number's low byte, for the
    // batch file to hand over; it copies it beside its argument.
    std::string RawVram()
    {
        std::string raw(2097152, '\0');
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<char>(i / 2048);
        WriteText(Dir("raw.bin"), raw);
        return raw;
    }
    std::string MakesRawVram() const { return "cp '" + Dir("raw.bin") + "' \"$1.tilmo\"\n"; }

    // The real Tilmo in the resource folder, as the user installs it there.
    void UseRealTilmo()
    {
        std::filesystem::copy_file(TILMO_BINARY, Res("Tilmo"), std::filesystem::copy_options::overwrite_existing);
    }

private slots:
    void initTestCase()
    {
        ::unsetenv("ComSpec");
        // The Tilmo that View starts runs without a display too.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        plat::SetMessageBoxHost(&boxes_);
        plat::SetFileDialogHost(&dialogs_);
        TerminateProgram = [this] { ++terminated_; };
    }

    void init()
    {
        dir_ = std::make_unique<testsupport::TempDir>("tinctor-window");
        exe_ = Dir("Tinctor");
        res_ = exe_ + ".res/";
        QDir().mkpath(QString::fromStdString(res_));
        WriteScript(exe_, Recorder(Dir("tinctor.log")));
        for (const char* batch : {"Any2tinctoR.bat", "Tinctor2anY.bat", "Bmp2tilmO.bat"})
            Batch(batch);
        Batch("Mspaint_use.bat", "cp \"$1\" '" + Res("file.mspaint.bmp") + "'\n");
        // Tilmo records its argument and stays until it is ended.
        WriteScript(Res("Tilmo"), Recorder(Res("Tilmo.log")) + "exec sleep 30\n");
        InitUnit();
        boxes_.texts.clear();
        dialogs_.answers.clear();
        dialogs_.asked.clear();
        terminated_ = 0;
    }

    void cleanup()
    {
        ::unsetenv("ComSpec");
        ViewerProcess.Kill();
        ViewerProcess.Release();
    }

    void startWithoutArgumentShowsTheAboutBoxThenHandsTheChoiceToANewTinctor()
    {
        auto form = Start({});
        QCOMPARE(
            boxes_.texts,
            QStringList{"Hueloft v1.1, Mossbeck_Team!\n\nOpen any file to use. Or drag-and-rop it to Tinctor.exe"});
        QCOMPARE(dialogs_.asked, std::vector<std::string>{"open_any"});
        QCOMPARE(terminated_, 1);
        QVERIFY(ResFolder.empty());
        QVERIFY(!Exists(Dir("tinctor.log")));

        terminated_ = 0;
        dialogs_.answers.push_back(Dir("my file; $(x).bin"));
        auto second = Start({});
        QVERIFY(terminated_ > 0);
        QTRY_COMPARE(ReadText(Dir("tinctor.log")), "<" + Dir("my file; $(x).bin") + ">\n");
    }

    void startWithOneFileHandsItToTheBatchFileAndEnds()
    {
        auto form = Start({"/data/game disc.bin"});
        QCOMPARE(terminated_, 1);
        QCOMPARE(ResFolder, res_);
        QVERIFY(Planes.ColorPlane.Empty());
        QTRY_COMPARE(ReadText(Res("Any2tinctoR.bat.log")), std::string("</data/game disc.bin>\n"));
        QVERIFY(boxes_.texts.isEmpty());
    }

    // A batch file that cannot be run, or an interpreter that cannot be
    // started, is the error box; a start with one argument then ends.
    void startWithOneFileReportsABatchFileThatCannotRun()
    {
        struct Case {
            const char* name;
            std::function<void()> spoil;
        };
        const Case cases[] = {
            {"missing", [&] { QFile::remove(QString::fromStdString(Res("Any2tinctoR.bat"))); }},
            {"a folder",
             [&] {
                 QFile::remove(QString::fromStdString(Res("Any2tinctoR.bat")));
                 QDir().mkpath(QString::fromStdString(Res("Any2tinctoR.bat")));
             }},
            {"no interpreter", [&] { ::setenv("ComSpec", Dir("no shell").c_str(), 1); }},
        };
        for (const Case& c : cases) {
            init();
            c.spoil();
            auto form = Start({"/data/game.bin"});
            QCOMPARE(boxes_.texts, QStringList{"Error occured!"});
            QCOMPARE(terminated_, 1);
            QVERIFY2(!Exists(Dir("runs.log")), c.name);
            ::unsetenv("ComSpec");
        }
    }

    // Arguments and the program's own path are bytes: a name that is no
    // UTF-8 reaches the batch file as it was given, through the real entry.
    void namesThatAreNoUtf8ReachTheBatchFileUnchanged()
    {
        const std::string folder = Dir("d\xE9j\xE0 vu");
        std::filesystem::create_directories(folder + "/Tinctor.res");
        std::filesystem::copy_file(TINCTOR_BINARY, folder + "/Tinctor");
        const std::string log = folder + "/args.log";
        WriteScript(folder + "/Tinctor.res/Any2tinctoR.bat", Recorder(log));
        const std::string arg = Dir("caf\xE9 x.bin");
        plat::TProcess tinctor;
        QVERIFY(tinctor.Start(folder + "/Tinctor", {folder + "/Tinctor", arg}));
        tinctor.WaitForExit();
        QTRY_COMPARE(ReadText(log), "<" + arg + ">\n");
    }

    void startWithAMissingPlaneEnds()
    {
        const auto planes = PlaneFiles();
        auto form = Start({planes[0], Dir("missing.bmp")});
        QCOMPARE(boxes_.texts, QStringList{"Files not found!"});
        QCOMPARE(terminated_, 1);
        QVERIFY(!AutoView);
    }

    void startWithTwoPlanesViewsThemInTilmo()
    {
        const std::string raw = RawVram();
        Batch("Bmp2tilmO.bat", MakesRawVram());

        auto planes = PlaneFiles();
        planes.push_back("ignored third");
        auto form = Start(planes);
        QCOMPARE(terminated_, 0);
        QVERIFY(AutoView);
        QCOMPARE(GetPixel(Planes.ColorPlane, 0, 0), RGB(255, 82, 255));
        QCOMPARE(GetPixel(Planes.ColorPlane, 1, 0), RGB(8, 16, 24));
        QCOMPARE(GetPixel(Planes.ColorPlane, 2, 0), RGB(0, 0, 0));

        form->show();  // the first showing runs View
        QCOMPARE(ReadText(Res("Bmp2tilmO.bat.log")), "<" + Res(kColorPlaneFile) + ">\n");
        plat::TBitmap written;
        plat::LoadBmpFile(Res(kColorPlaneFile), written);
        QCOMPARE(GetPixel(written, 0, 0), RGB(31, 10, 31));
        QCOMPARE(GetPixel(written, 1, 0), RGB(1, 2, 3));
        plat::LoadBmpFile(Res(kMaskPlaneFile), written);
        QCOMPARE(GetPixel(written, 0, 0), kWhite);
        QCOMPARE(GetPixel(written, 1, 0), kBlack);
        QTRY_COMPARE(ReadText(Res("Tilmo.log")), "<" + Res(kRawVramFile) + ">\n");
        QVERIFY(boxes_.texts.isEmpty());
        const pid_t first = ViewerProcess.Pid();
        QVERIFY(ViewerProcess.Running());

        // A second View ends the first Tilmo before the batch file runs and hands over the skipped copy.
        form->view_off->setText("100");
        form->but_saveas->click();
        QCOMPARE(::kill(first, 0), -1);
        QVERIFY(ViewerProcess.Pid() != first);
        const std::string copy = ReadText(Res(kSkippedCopyFile));
        QCOMPARE(copy.size(), size_t{1048576});
        QVERIFY(copy == raw.substr(204800, 1048576));
        QTRY_COMPARE(ReadText(Res("Tilmo.log")), "<" + Res(kRawVramFile) + ">\n<" + Res(kSkippedCopyFile) + ">\n");

        form->view_off->setText("900");
        form->but_saveas->click();
        QCOMPARE(ReadText(Res(kSkippedCopyFile)), raw.substr(raw.size() - 253952));

        // A start at the end of the raw file: the whole file goes to Tilmo.
        form->view_off->setText("1024");
        form->but_saveas->click();
        QTRY_VERIFY(ReadText(Res("Tilmo.log")).ends_with("<" + Res(kRawVramFile) + ">\n"));
        QCOMPARE(ReadText(Res("Bmp2tilmO.bat.log")).size(), 4 * (Res(kColorPlaneFile).size() + 3));
        QVERIFY(boxes_.texts.isEmpty());
    }

    void viewReportsAMissingTilmo()
    {
        auto form = Start(PlaneFiles());
        QFile::remove(QString::fromStdString(Res("Tilmo")));
        form->but_saveas->click();
        QCOMPARE(boxes_.texts.size(), 1);
        QVERIFY(boxes_.texts[0].contains(QString::fromStdString(Res("Tilmo"))));
        QVERIFY(!ViewerProcess.Started());

        // No resource folder: one "Error occured!", and View ends there.
        boxes_.texts.clear();
        QDir(QString::fromStdString(res_)).removeRecursively();
        form->but_saveas->click();
        QCOMPARE(boxes_.texts, QStringList{"Error occured!"});
    }

    // With the real Tilmo: View starts it on the file the batch file made and
    // the next View ends it before the batch file runs; Save and "Fix before
    // put" run their batch files with the chosen files.
    void viewSaveAndFixWithTheRealTilmo()
    {
        UseRealTilmo();
        RawVram();
        Batch("Bmp2tilmO.bat", "pid=$(cat '" + Dir("tilmo.pid") +
                                   "' 2>/dev/null); if [ -n \"$pid\" ] && kill -0 \"$pid\" 2>/dev/null; "
                                   "then echo 'the last Tilmo still runs' >> '" +
                                   Dir("runs.log") + "'; fi\n" + MakesRawVram());
        auto form = Start(PlaneFiles());
        form->show();
        const pid_t first = ViewerProcess.Pid();
        QVERIFY(ViewerProcess.Running());
        QTRY_COMPARE(CommandLine(first), (std::vector<std::string>{Res("Tilmo"), Res(kRawVramFile)}));
        QTRY_VERIFY(HoldsOpen(first, Res(kRawVramFile)));  // Tilmo has loaded it

        WriteText(Dir("tilmo.pid"), std::to_string(first));
        form->view_off->setText("100");
        form->but_saveas->click();
        const pid_t second = ViewerProcess.Pid();
        QCOMPARE(::kill(first, 0), -1);
        QTRY_COMPARE(CommandLine(second), (std::vector<std::string>{Res("Tilmo"), Res(kSkippedCopyFile)}));
        QTRY_VERIFY(HoldsOpen(second, Res(kSkippedCopyFile)));

        const std::string target = Dir("game.bin");
        dialogs_.answers.push_back(target);
        form->but_save->click();
        QVERIFY(ViewerProcess.Running());  // Save leaves Tilmo alone

        form->ch_fix->setChecked(true);
        plat::TBitmap pal = Picture(256, 1);
        Put(pal, 0, 0, 200, 10, 31);
        plat::SaveBmpFile(pal, Dir("pal.bmp"));
        dialogs_.answers.push_back(Dir("pal.bmp"));
        form->pal_y->setText("3");
        form->pal_x->setText("0");
        form->pal_put8->click();
        QCOMPARE(GetPixel(Planes.ColorPlane, 0, 3), RGB(200, 10, 31));

        QCOMPARE(Runs(), "Bmp2tilmO.bat<" + Res(kColorPlaneFile) + ">\nBmp2tilmO.bat<" + Res(kColorPlaneFile) +
                             ">\nTinctor2anY.bat<" + target + ">\nMspaint_use.bat<" + Dir("pal.bmp") + ">\n");
        QVERIFY(boxes_.texts.isEmpty());
    }

    // Each failure with the real Tilmo: what runs, what is shown, what is left.
    void failuresStopTheStepsThatWouldShowOrSaveStaleFiles()
    {
        UseRealTilmo();
        RawVram();
        Batch("Bmp2tilmO.bat", MakesRawVram());
        auto form = Start(PlaneFiles());
        form->view_off->setText("100");
        form->show();
        const pid_t running = ViewerProcess.Pid();
        QTRY_VERIFY(HoldsOpen(running, Res(kSkippedCopyFile)));
        std::filesystem::remove(Dir("runs.log"));

        // Plane files that cannot be written: the box, and neither Save nor
        // View goes on; the old files and the running Tilmo stay.
        const std::string colorBefore = ReadText(Res(kColorPlaneFile)), maskBefore = ReadText(Res(kMaskPlaneFile));
        Planes.ColorPlane = Picture(1024, 4);
        for (const char* file : {kColorPlaneFile, kMaskPlaneFile})
            ::chmod(Res(file).c_str(), 0444);
        dialogs_.answers.push_back(Dir("game.bin"));
        form->but_save->click();
        form->but_saveas->click();
        QCOMPARE(boxes_.texts, (QStringList{"Error occured!", "Error occured!"}));
        QCOMPARE(ReadText(Res(kColorPlaneFile)), colorBefore);
        QCOMPARE(ReadText(Res(kMaskPlaneFile)), maskBefore);
        QVERIFY(!Exists(Dir("runs.log")));
        QCOMPARE(ViewerProcess.Pid(), running);
        QVERIFY(ViewerProcess.Running());
        for (const char* file : {kColorPlaneFile, kMaskPlaneFile})
            ::chmod(Res(file).c_str(), 0644);

        // A batch file that makes nothing: Tilmo gets the name of the raw
        // file, which is gone, not an old one.
        boxes_.texts.clear();
        Batch("Bmp2tilmO.bat");
        form->but_saveas->click();
        QVERIFY(!Exists(Res(kRawVramFile)));
        QVERIFY(!Exists(Res(kSkippedCopyFile)));
        QCOMPARE(::kill(running, 0), -1);
        QVERIFY(ViewerProcess.Running());
        QTRY_COMPARE(CommandLine(ViewerProcess.Pid()), (std::vector<std::string>{Res("Tilmo"), Res(kRawVramFile)}));
        QVERIFY(boxes_.texts.isEmpty());

        // "Fix before put" whose batch file makes nothing: an old result is
        // not put, the load fails.
        form->ch_fix->setChecked(true);
        plat::TBitmap stale = Picture(256, 1);
        Put(stale, 0, 0, 1, 2, 3);
        plat::SaveBmpFile(stale, Res(kMspaintFile));
        Batch("Mspaint_use.bat");
        const uint32_t before = GetPixel(Planes.ColorPlane, 512, 0);
        dialogs_.answers.push_back(Dir("color.bmp"));
        form->pal_put8->click();
        QCOMPARE(boxes_.texts, QStringList{"Error occured!"});
        QVERIFY(!Exists(Res(kMspaintFile)));
        QCOMPARE(GetPixel(Planes.ColorPlane, 512, 0), before);

        // Batch files that cannot be run: the box after the steps before
        // them, then nothing more. View has written the planes and ended Tilmo.
        std::filesystem::remove(Dir("runs.log"));
        boxes_.texts.clear();
        for (const char* batch : {"Bmp2tilmO.bat", "Tinctor2anY.bat", "Mspaint_use.bat"})
            QFile::remove(QString::fromStdString(Res(batch)));
        QDir().mkpath(QString::fromStdString(Res("Mspaint_use.bat")));
        std::filesystem::remove(Res(kColorPlaneFile));
        const pid_t last = ViewerProcess.Pid();
        form->but_saveas->click();
        QVERIFY(Exists(Res(kColorPlaneFile)));
        QCOMPARE(::kill(last, 0), -1);
        QVERIFY(!ViewerProcess.Started());
        dialogs_.answers.push_back(Dir("game.bin"));
        form->but_save->click();
        dialogs_.answers.push_back(Dir("color.bmp"));
        form->pal_put8->click();
        QCOMPARE(GetPixel(Planes.ColorPlane, 512, 0), before);
        QCOMPARE(boxes_.texts, (QStringList{"Error occured!", "Error occured!", "Error occured!"}));
        QVERIFY(!Exists(Dir("runs.log")));
    }

    // "Load": this run ends only once the new Tinctor has started.
    void loadEndsTheRunOnlyAfterTheNewTinctorStarted()
    {
        auto form = Start(PlaneFiles());
        form->but_load->click();  // cancelled
        QCOMPARE(terminated_, 0);

        QFile::remove(QString::fromStdString(exe_));
        dialogs_.answers.push_back(Dir("game.bin"));
        form->but_load->click();
        QCOMPARE(boxes_.texts, QStringList{"Error occured!"});
        QCOMPARE(terminated_, 0);
        QCOMPARE(GetPixel(Planes.ColorPlane, 0, 0), RGB(255, 82, 255));

        WriteScript(exe_, Recorder(Dir("tinctor.log")));
        dialogs_.answers.push_back(Dir("game.bin"));
        form->but_load->click();
        QCOMPARE(terminated_, 1);
        QTRY_COMPARE(ReadText(Dir("tinctor.log")), "<" + Dir("game.bin") + ">\n");

        // Without arguments the program ends either way, after the box.
        boxes_.texts.clear();
        terminated_ = 0;
        QFile::remove(QString::fromStdString(exe_));
        dialogs_.answers.push_back(Dir("game.bin"));
        auto second = Start({});
        QCOMPARE(boxes_.texts.size(), 2);
        QCOMPARE(boxes_.texts[1], QString("Error occured!"));
        QCOMPARE(terminated_, 1);
    }

    void saveWritesThePlanesAndRunsTheBatchFileOnTheTarget()
    {
        auto form = Start(PlaneFiles());
        form->img_w->setText("33");
        form->but_save->click();  // cancelled
        QCOMPARE(dialogs_.asked, std::vector<std::string>{"save_any"});
        QCOMPARE(form->img_w->text(), QString("34"));
        QVERIFY(!Exists(Res(kColorPlaneFile)));
        QVERIFY(!Exists(Res("Tinctor2anY.bat.log")));

        const std::string target = Dir("out dir/target \"1\".bin");
        dialogs_.answers.push_back(target);
        form->but_save->click();
        QCOMPARE(ReadText(Res("Tinctor2anY.bat.log")), "<" + target + ">\n");
        QVERIFY(Exists(Res(kColorPlaneFile)));
        QVERIFY(Exists(Res(kMaskPlaneFile)));
        QVERIFY(boxes_.texts.isEmpty());
        QVERIFY(!ViewerProcess.Started());
    }

    void coordinatesFromAndToTilmo()
    {
        auto form = Start(PlaneFiles());
        const std::string ini = Res(kSettingsFile);
        WriteText(ini, "[Form_Input]\r\nPath=/x/\r\n\r\n\r\n[Form_Main]\r\nBPP=1\r\nOutPos1.x=16\r\nOutPos1.y=32\r\n"
                       "OutPos2.x=47\r\nOutPos2.y=95\r\nPalPos.x=0\r\nPalPos.y=480\r\nWindowState=2\r\n");
        form->but_fromtilmo->click();
        auto fields = [&] {
            return QStringList{form->pal_x->text(), form->pal_y->text(), form->img_x->text(),
                               form->img_y->text(), form->img_w->text(), form->img_h->text()};
        };
        QCOMPARE(fields(), (QStringList{"0", "480", "16", "32", "32", "64"}));

        // The skip typed now applies to the next exchange only.
        form->view_off->setText("10");
        form->but_fromtilmo->click();
        QCOMPARE(fields(), (QStringList{"0", "480", "16", "32", "32", "64"}));
        form->but_fromtilmo->click();
        QCOMPARE(fields(), (QStringList{"0", "490", "16", "42", "32", "64"}));

        // The six keys in one rewrite of the file.
        form->img_w->setText("34");
        {
            testsupport::ReplaceCounter renames;
            form->but_totilmo->click();
            QCOMPARE(renames.Count(), 1);
        }
        const std::string written = "[Form_Input]\r\nPath=/x/\r\n\r\n\r\n[Form_Main]\r\nBPP=1\r\nOutPos1.x=16\r\n"
                                    "OutPos1.y=32\r\nOutPos2.x=49\r\nOutPos2.y=95\r\nPalPos.x=0\r\n"
                                    "PalPos.y=480\r\nWindowState=2\r\n";
        QCOMPARE(ReadText(ini), written);
        QVERIFY(boxes_.texts.isEmpty());

        // A read-only file (refused for root too): the box, and not one key moved.
        ::chmod(ini.c_str(), 0444);
        form->pal_x->setText("7");
        form->img_x->setText("100");
        form->but_totilmo->click();
        QCOMPARE(boxes_.texts, QStringList{"Error occured!"});
        QCOMPARE(ReadText(ini), written);
        ::chmod(ini.c_str(), 0644);
        boxes_.texts.clear();

        // No settings file: zeros, the rows at the skip, the width made even.
        QFile::remove(QString::fromStdString(ini));
        form->but_fromtilmo->click();
        QCOMPARE(fields(), (QStringList{"0", "10", "0", "10", "2", "1"}));
        form->RadioButton1->click();
        form->but_fromtilmo->click();
        QCOMPARE(form->img_w->text(), QString("1"));

        // A refused write.
        QDir(QString::fromStdString(res_)).removeRecursively();
        form->but_totilmo->click();
        QCOMPARE(boxes_.texts, QStringList{"Error occured!"});
    }

    void pictureButtonsShareOneFrame()
    {
        auto form = Start(PlaneFiles());
        form->pal_x->setText("$0");
        form->img_w->setText("5");
        form->pal_get8->click();  // cancelled: the fields are synced, nothing reported
        QCOMPARE(dialogs_.asked, std::vector<std::string>{"save_file"});
        QCOMPARE(form->pal_x->text(), QString("0"));
        QCOMPARE(form->img_w->text(), QString("6"));
        QVERIFY(boxes_.texts.isEmpty());

        dialogs_.answers.push_back(Dir("no such folder/pal.bmp"));
        form->pal_get8->click();
        QCOMPARE(boxes_.texts, QStringList{"Error occured!"});

        // A read-only target is refused by the save dialog, for root too,
        // and keeps its bytes; the cut then ends as cancelled.
        WriteText(Dir("ro.bmp"), "old");
        ::chmod(Dir("ro.bmp").c_str(), 0444);
        boxes_.texts.clear();
        dialogs_.answers.push_back(Dir("ro.bmp"));
        form->img_get8->click();
        QCOMPARE(boxes_.texts, QStringList{QString::fromStdString(Dir("ro.bmp")) +
                                           "\nThis file is read-only.\nTry again with a different file name."});
        QCOMPARE(ReadText(Dir("ro.bmp")), std::string("old"));

        boxes_.texts.clear();
        dialogs_.answers.push_back(Dir("pal.bmp"));
        form->pal_get8->click();
        plat::TBitmap pal;
        plat::LoadBmpFile(Dir("pal.bmp"), pal);
        QCOMPARE(pal.Width(), 256);
        QCOMPARE(GetPixel(pal, 0, 0), RGB(255, 82, 255));

        // "Fix before put": the paint batch gets the chosen file; its result is loaded.
        form->ch_fix->setChecked(true);
        form->pal_y->setText("1");
        dialogs_.answers.push_back(Dir("pal.bmp"));
        form->pal_put8->click();
        QCOMPARE(dialogs_.asked.back(), std::string("open_file"));
        QCOMPARE(ReadText(Res("Mspaint_use.bat.log")), "<" + Dir("pal.bmp") + ">\n");
        QCOMPARE(Planes.ImportPath, Res("file.mspaint.bmp"));
        QCOMPARE(GetPixel(Planes.ColorPlane, 0, 1), RGB(255, 82, 255));
        QVERIFY(boxes_.texts.isEmpty());
    }

    // "Fix before put" with the old result itself chosen, by its path or
    // through another name or link: it is the picture to fix, so the batch
    // file gets it as it is and it is put. Any other choice still deletes
    // the old result before the batch file runs.
    void fixBeforePutKeepsAChosenOldResult()
    {
        auto form = Start(PlaneFiles());
        form->ch_fix->setChecked(true);
        form->pal_x->setText("0");
        const std::string result = Res(kMspaintFile), seen = Dir("seen.log");
        // Notes whether its argument and the result exist, then makes the
        // result from its argument unless the two are one file.
        Batch("Mspaint_use.bat", "{ [ -f \"$1\" ] && printf 'arg ' || printf 'no arg '; [ -e '" + result +
                                     "' ] && echo result || echo 'no result'; } >> '" + seen + "'\n[ \"$1\" -ef '" +
                                     result + "' ] || cp \"$1\" '" + result + "'\n");
        plat::TBitmap edited = Picture(256, 1), other = Picture(256, 1);
        Put(edited, 0, 0, 40, 2, 3);
        Put(other, 0, 0, 90, 8, 9);
        plat::SaveBmpFile(edited, result);
        plat::SaveBmpFile(other, Dir("other.bmp"));
        // A relative link, as a user makes it beside the resource folder.
        QCOMPARE(::symlink(("Tinctor.res/" + std::string(kMspaintFile)).c_str(), Dir("link.bmp").c_str()), 0);
        QCOMPARE(::link(result.c_str(), Dir("hard.bmp").c_str()), 0);

        struct Case {
            std::string chosen;
            uint32_t put;
            const char* seen;
        };
        const Case cases[] = {
            {result, RGB(40, 2, 3), "arg result\n"},
            {Dir("link.bmp"), RGB(40, 2, 3), "arg result\n"},
            {Dir("hard.bmp"), RGB(40, 2, 3), "arg result\n"},
            {Dir("other.bmp"), RGB(90, 8, 9), "arg no result\n"},  // last: it replaces the result
        };
        int row = 0;
        for (const Case& c : cases) {
            std::filesystem::remove(seen);
            std::filesystem::remove(Res("Mspaint_use.bat.log"));
            form->pal_y->setText(QString::number(row));
            dialogs_.answers.push_back(c.chosen);
            form->pal_put8->click();
            QCOMPARE(ReadText(Res("Mspaint_use.bat.log")), "<" + c.chosen + ">\n");
            QVERIFY2(ReadText(seen) == c.seen, (c.chosen + ": " + ReadText(seen)).c_str());
            QCOMPARE(Planes.ImportPath, result);
            QCOMPARE(GetPixel(Planes.ColorPlane, 0, row), c.put);
            QVERIFY(boxes_.texts.isEmpty());
            ++row;
        }
        QVERIFY(Exists(Dir("link.bmp")) && Exists(Dir("hard.bmp")));
    }

    // The window's save dialogs refuse a file that exists and cannot be
    // written: they say so and open again. Its open dialogs take the file.
    // The dialogs run as a user for whom that file is read-only.
    void saveDialogsRefuseAReadOnlyFile()
    {
        auto form = Start(PlaneFiles());
        dir_->OpenToEveryone();
        const std::string readOnly = Dir("ro.bmp"), writable = Dir("rw.bmp"), fresh = Dir("new.bmp");
        WriteText(readOnly, "old");
        WriteText(writable, "old");
        ::chmod(readOnly.c_str(), 0444);
        ::chmod(writable.c_str(), 0666);
        const QString refusal = QString::fromStdString(readOnly) +
                                "\nThis file is read-only.\nTry again with a different file name.";
        struct Case {
            TFileDialog* dialog;
            std::deque<std::optional<std::string>> answers;  // an empty deque cancels
            std::optional<std::string> chosen;
            QStringList boxes;
            size_t runs;
            std::string remembered;  // the dialog's file name afterwards
        };
        const Case cases[] = {
            {&form->save_file, {readOnly, fresh}, fresh, {refusal}, 2, fresh},
            {&form->save_any, {readOnly, fresh}, fresh, {refusal}, 2, fresh},
            {&form->save_file, {writable}, writable, {}, 1, writable},
            // Refused, then cancelled: the last choice is kept.
            {&form->save_file, {readOnly}, std::nullopt, {refusal}, 2, writable},
            {&form->open_file, {readOnly}, readOnly, {}, 1, readOnly},
            {&form->open_any, {readOnly}, readOnly, {}, 1, readOnly},
        };
        auto outcome = [](const TFileDialog& d, const std::optional<std::string>& chosen, const QStringList& boxes,
                          size_t runs) {
            return d.Name + ": " + chosen.value_or("cancelled") + "; boxes: " + boxes.join(" / ").toStdString() +
                   "; runs: " + std::to_string(runs) + "; remembers " + d.FileName + "\n";
        };
        std::string expected;
        for (const Case& c : cases) {
            TFileDialog after = *c.dialog;
            after.FileName = c.remembered;
            expected += outcome(after, c.chosen, c.boxes, c.runs);
        }
        const std::string seen = testsupport::RunUnprivileged([&] {
            std::string all;
            for (const Case& c : cases) {
                boxes_.texts.clear();
                dialogs_.asked.clear();
                dialogs_.answers = c.answers;
                const std::optional<std::string> chosen = RunFileDialog(*c.dialog, form.get());
                all += outcome(*c.dialog, chosen, boxes_.texts, dialogs_.asked.size());
            }
            return all;
        });
        QCOMPARE(QString::fromStdString(seen), QString::fromStdString(expected));
    }

    void upDownsStepWithinTheirRanges()
    {
        auto form = Start(PlaneFiles());
        form->img_w->setText("1");
        form->ud_imgw->Step(-1);
        QCOMPARE(form->img_w->text(), QString("1"));
        form->img_w->setText("8192");
        form->ud_imgw->Step(1);
        QCOMPARE(form->img_w->text(), QString("8192"));
        form->pal_x->setText("$10");
        form->ud_palx->Step(1);
        QCOMPARE(form->pal_x->text(), QString("17"));
        form->view_off->setText("-5");
        form->ud_view->Step(1);
        QCOMPARE(form->view_off->text(), QString("1"));
    }
};

QTEST_MAIN(ShellWindowTest)
#include "HueloftTest.moc"
