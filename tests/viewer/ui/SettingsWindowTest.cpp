// The main window's section of the settings file across a close and a new start.
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gui/MessageBox.h"
#include "tests/support/RecordingBoxes.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"
#include "tools/SampleVram.h"
#include "viewer/core/FileDialog.h"
#include "viewer/core/UINI.h"
#include "viewer/core/UShared.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/TilmoApp.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"

using namespace tilmo;

// Runs the application's real windows against a Tilmo.ini in a temporary folder and checks what a
// close writes and what the next start reads. A test may prepare the file with WriteIni; Start
// then initialises the units, creates the windows and waits until start-up is done, and Stop
// closes the main window before destroying them all. The settings are written during the close, so
// the file is worth reading only after it. Message boxes go to boxes_, which lets a test count the
// reports and look at their text. The windows and ProgramFolder are global, so just one start can
// be live at a time.
class SettingsWindowTest : public QObject {
    Q_OBJECT
    testsupport::TempDir dir_{"tilmo-settings"};
    RecordingBoxes boxes_;

    std::string Ini() const { return dir_.File("Tilmo.ini"); }

    void Start()
    {
        SetStartArguments({});
        // The folder is handed over with its trailing slash, the form ProgramFolder also has in
        // the test of the unwritable file.
        InitUnits(dir_.Path().string() + "/");
        CreateWindows();
        Form_Main->show();
        // Part of the start-up runs from the event loop after show(), so the window's state may be
        // examined only once StartupDone() holds.
        QTRY_VERIFY_WITH_TIMEOUT(Form_Main->StartupDone(), 5000);
    }

    void Stop()
    {
        // Closing comes first because it saves the settings, which needs the windows still in
        // existence.
        Form_Main->close();
        DestroyWindows();
    }

    void WriteIni(const std::string& text) { testsupport::WriteText(Ini(), text); }

private slots:
    void init()
    {
        // A missing file is no error here: remove just returns false.
        std::filesystem::remove(Ini());
        plat::SetMessageBoxHost(&boxes_);
        boxes_.texts.clear();
    }

    void cleanup()
    {
        // Tests that end with their windows open are closed here. The recording host must still be
        // installed, since a close can report a failed write and a real box would wait for an
        // answer.
        if (Form_Main)
            Stop();
        plat::SetMessageBoxHost(nullptr);
    }

    void withoutAFileTheDefaultsHold()
    {
        Start();
        QCOMPARE(Form_Main->BPP, TBPP::bpp04);
        QCOMPARE(Form_Main->InputMode, TInputMode::imOutput);
        QCOMPARE(Form_Main->OutputMode, TOutputMode::omOutputScroll);
        QCOMPARE(Form_Main->OutPos2, (TPoint{255, 255}));
        QCOMPARE(Form_Main->Image_Input->Tag, 0);
        QCOMPARE(Form_Main->OutputSize, 254);
        QCOMPARE(Form_Main->WindowState, Qt::WindowStates(Qt::WindowMaximized));
        QVERIFY(Form_Main->Btn_04bpp->isChecked() && Form_Main->Btn_Output->isChecked() &&
                Form_Main->Btn_OutputScroll->isChecked());
    }

    void depthModesRectangleAndZoomComeBack()
    {
        Start();
        Form_Main->Btn_08bpp->click();
        Form_Main->Btn_InputScroll->click();
        Form_Main->Btn_OutputZoom->click();
        // The first two arguments place OutPos1 and the last two enlarge the rectangle. From the
        // default extent of 255 this gives OutPos2 = (10 + 255 + 5, 20 + 255 + 6) = (270, 281).
        Form_Main->MoveOutput(10, 20, 5, 6);
        Form_Main->MovePalette(512, 7);
        Form_Main->ApplyZoom(Form_Main->Image_Input, 2);
        Form_Main->ApplyZoom(Form_Main->Image_Output, -1);
        Form_Main->DialogSave_Output.FileName = "out.png";
        Form_Main->DialogSave_Output.FilterIndex = 2;
        Stop();

        // The section holds every key in the order the window writes them.
        const std::string text = testsupport::ReadText(Ini());
        const char* const keys[] = {"[Form_Main]",
                                    "Pos=",
                                    "Size=",
                                    "Font.Name=",
                                    "Font.Size=",
                                    "Font.Style=",
                                    "BPP=1",
                                    "DialogSave_Input.FileName=",
                                    "DialogSave_Input.FilterIndex=1",
                                    "DialogSave_Input.InitialDir=",
                                    "DialogSave_Output.FileName=out.png",
                                    "DialogSave_Output.FilterIndex=2",
                                    "DialogSave_Output.InitialDir=",
                                    "InputMode=2",
                                    "InputScrollPos.x=",
                                    "InputScrollPos.y=",
                                    "InputZoom=2",
                                    "Last_Focused=",
                                    "OutPos1.x=10",
                                    "OutPos1.y=20",
                                    "OutPos2.x=270",
                                    "OutPos2.y=281",
                                    "OutputMode=1",
                                    "OutputScrollPos.x=",
                                    "OutputScrollPos.y=",
                                    "OutputSize=",
                                    "OutputZoom=-1",
                                    "PalPos.x=512",
                                    "PalPos.y=7",
                                    "WindowState="};
        // Each search starts behind the previous hit, so a key that is present but out of order
        // fails too. The leading line break ties the match to the start of a line, so Pos= cannot
        // match inside a longer key.
        size_t at = text.find("[Form_Main]");
        for (const char* key : keys) {
            const size_t next = text.find(std::string("\r\n") + key, at);
            // The header may be the first text in the file, with no line break before it, so it is
            // exempt. If it is missing altogether, the search position is npos and Pos= fails.
            QVERIFY2(key == keys[0] || next != std::string::npos, key);
            if (key != keys[0])
                at = next + 1;
        }

        Start();
        QCOMPARE(Form_Main->BPP, TBPP::bpp08);
        QVERIFY(Form_Main->Btn_08bpp->isChecked());
        // PalCount has no key of its own; it follows from the restored depth.
        QCOMPARE(Form_Main->PalCount, 256);
        QCOMPARE(Form_Main->InputMode, TInputMode::imInputScroll);
        QVERIFY(Form_Main->Btn_InputScroll->isChecked());
        QCOMPARE(Form_Main->OutputMode, TOutputMode::omOutputZoom);
        QCOMPARE(Form_Main->OutPos1, (TPoint{10, 20}));
        QCOMPARE(Form_Main->OutPos2, (TPoint{270, 281}));
        QCOMPARE(Form_Main->PalPos, (TPoint{512, 7}));
        QCOMPARE(Form_Main->Image_Input->Tag, 2);
        QCOMPARE(Form_Main->Image_Output->Tag, -1);
        QCOMPARE(Form_Main->DialogSave_Output.FileName, std::string("out.png"));
        QCOMPARE(Form_Main->DialogSave_Output.FilterIndex, 2);
    }

    void outOfRangeValuesAreRefusedOrClamped()
    {
        // The enumerations get values just outside their ranges, below as well as above. The
        // coordinates and zooms test clamping and refusal separately.
        WriteIni("[Form_Main]\r\nBPP=7\r\nInputMode=-1\r\nOutputMode=2\r\nWindowState=3\r\n"
                 "OutPos1.x=-5\r\nOutPos2.x=100\r\nPalPos.x=1020\r\nInputZoom=5\r\nOutputZoom=-3\r\n");
        Start();
        QCOMPARE(Form_Main->BPP, TBPP::bpp04);
        QCOMPARE(Form_Main->InputMode, TInputMode::imOutput);
        QCOMPARE(Form_Main->OutputMode, TOutputMode::omOutputScroll);
        QCOMPARE(Form_Main->WindowState, Qt::WindowStates(Qt::WindowMaximized));
        QCOMPARE(Form_Main->OutPos1.x, 0);
        // The rectangle is shifted, not cut: raising OutPos1.x from -5 to 0 adds 5 to OutPos2.x as
        // well, and the distance of 105 stays.
        QCOMPARE(Form_Main->OutPos2.x, 105);
        // At 4 bits the palette takes 16 words of a 1024-word row, so its last possible start is
        // 1024 - 16 = 1008.
        QCOMPARE(Form_Main->PalPos.x, 1008);
        // A zoom of 5 is refused and the default 0 stays, while -3 below is accepted as it is.
        QCOMPARE(Form_Main->Image_Input->Tag, 0);
        QCOMPARE(Form_Main->Image_Output->Tag, -3);
        QVERIFY(boxes_.texts.isEmpty());
    }

    void aValueThatIsNoNumberStopsTheReadingThere()
    {
        WriteIni("[Form_Main]\r\nOutPos1.x=7\r\nOutPos1.y=abc\r\nOutPos2.x=50\r\nBPP=1\r\n");
        Start();
        QCOMPARE(boxes_.texts.size(), 1);
        QVERIFY(boxes_.texts.front().contains("abc"));
        // The x read before the failure is kept; y holds its default because its text could not be
        // converted.
        QCOMPARE(Form_Main->OutPos1, (TPoint{7, 0}));
        QCOMPARE(Form_Main->OutPos2.x, 255);         // read after the failure: default
        // BPP is written ahead of the OutPos keys but read after them, so the order of the file
        // does not tell how far a failed read got.
        QCOMPARE(Form_Main->BPP, TBPP::bpp04);       // likewise
        QVERIFY(Form_Main->Btn_04bpp->isChecked());  // and the buttons are set up all the same
    }

    void aSettingsFileThatCannotBeWrittenIsReportedOnceAndTheProgramCloses()
    {
        WriteIni("[Form_Main]\r\nBPP=2\r\n");
        Start();
        // Changed only after Start, so the settings are read from the real folder and the write at
        // closing goes to one that does not exist.
        ProgramFolder = dir_.Path().string() + "/no such folder/";
        Stop();
        QCOMPARE(boxes_.texts.size(), 1);
        QVERIFY(boxes_.texts.front().contains("Tilmo.ini"));
        QCOMPARE(testsupport::ReadText(Ini()), std::string("[Form_Main]\r\nBPP=2\r\n"));
    }

    // A settings file that may not be written is refused like any failure to
    // write it: reported once, the file left as it was, and the program
    // closes. Without a write bit for anyone (refused for root too), and,
    // when the suite runs as root, one that only its owner may write, closed
    // by a child that runs as an unprivileged user.
    void aReadOnlySettingsFileIsReportedOnceAndTheProgramCloses()
    {
        const std::string old = "[Form_Main]\r\nBPP=2\r\n";
        WriteIni(old);
        ::chmod(Ini().c_str(), 0444);
        Start();
        Form_Main->close();
        QVERIFY(!Form_Main->isVisible());
        // This closes the window a second time; the count below shows that the failure is not
        // reported again.
        Stop();
        QCOMPARE(boxes_.texts.size(), 1);
        QVERIFY2(boxes_.texts.front().contains("Tilmo.ini"), qPrintable(boxes_.texts.front()));
        QCOMPARE(testsupport::ReadText(Ini()), old);
        // Deleting depends on the folder's permissions, not the file's, so the read-only file can
        // go and a fresh one with a new mode take its place.
        std::filesystem::remove(Ini());

        // Without root there is no way to switch to another user, and the first half has already
        // covered an ordinary refusal.
        if (::geteuid() != 0)
            return;
        WriteIni(old);
        ::chmod(Ini().c_str(), 0644);
        // The child has to reach the file through this folder; otherwise the refusal could come
        // from the folder and not from the file's mode.
        dir_.OpenToEveryone();
        Start();
        // Emptied before the child runs, so the one report it expects is its own.
        boxes_.texts.clear();
        // The child hands its verdict back as text: an empty string means that the window closed
        // and exactly one refusal was reported.
        const std::string child = testsupport::RunUnprivileged([this]() -> std::string {
            Form_Main->close();
            if (Form_Main->isVisible())
                return "the main window stayed open";
            if (boxes_.texts.size() != 1 || !boxes_.texts.front().contains("Permission denied"))
                return "reported: " + boxes_.texts.join(" | ").toStdString();
            return "";
        });
        QCOMPARE(child, std::string());
        // Compared while the parent's own window is still open, before cleanup closes it and its
        // settings are saved.
        QCOMPARE(testsupport::ReadText(Ini()), old);
        ::chmod(dir_.Path().c_str(), 0700);
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
