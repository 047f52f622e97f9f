// Start-up, loading, offset field and titles of the running windows.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Stream.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/RecordingBoxes.h"
#include "tests/support/TempDir.h"
#include "tools/SampleVram.h"
#include "viewer/ui/StatusBar.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/TilmoApp.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

using namespace tilmo;
using testsupport::ReadText;
using testsupport::WriteBytes;
using testsupport::WriteText;

// Drives the real windows through whole start-ups inside a temporary folder, then checks offsets,
// titles, button states and message texts. A case writes its input files first, starts the program
// on them, and acts through the widgets or through Form_Input. Start waits until start-up is done,
// because loading happens from the running event loop after the main window is shown. The windows
// are globals, so they must be destroyed before another start, and cleanup does this for the last
// start of a case. One folder serves all cases, so files written by one case are still there for
// the next.
class WindowTest : public QObject {
    Q_OBJECT
    testsupport::TempDir dir_{"tilmo"};
    // Installed as the message box host by init, so a case reads the texts here to learn which
    // boxes the program raised. An empty list is how a case proves that a load went through
    // without a complaint.
    RecordingBoxes boxes_;

    QString Folder() const { return QString::fromStdString(dir_.Path().string()); }
    QString Path(const QString& name) const { return QString::fromStdString(dir_.File(name.toStdString())); }
    // Decodes the stored bytes as UTF-8, which loses any byte that is not valid there. A case
    // about such names must compare LastLoaded itself.
    static QString Loaded() { return QString::fromStdString(Form_Input->LastLoaded); }

    // Carries out the start sequence in the order the program needs: arguments, then units with
    // their folder, then windows, then show. The folder is passed with a closing slash and is also
    // where Tilmo.ini is read and written. Arguments pass through QString here, so this helper
    // suits only names that are valid UTF-8.
    void Start(const QStringList& args)
    {
        std::vector<std::string> bytes;
        for (const QString& a : args)
            bytes.push_back(a.toStdString());
        SetStartArguments(bytes);
        InitUnits(dir_.Path().string() + "/");
        CreateWindows();
        Form_Main->show();
        // Start-up work runs from the event loop, and this macro keeps processing events while it
        // waits. Checking the flag once, straight after show, would be too early.
        QTRY_VERIFY_WITH_TIMEOUT(Form_Main->StartupDone(), 5000);
    }

private slots:
    // The folder outlives a single case, so a Tilmo.ini saved by the previous case would otherwise
    // bring back its last input and offset.
    void init()
    {
        QFile::remove(Path("Tilmo.ini"));  // every case starts without settings
        plat::SetMessageBoxHost(&boxes_);
        boxes_.texts.clear();
    }

    // The windows go first and the host second, so a box raised while the windows are being
    // destroyed would still reach the recorder.
    void cleanup()
    {
        DestroyWindows();
        plat::SetMessageBoxHost(nullptr);
    }

    void startsOnTheArgumentAsRawData()
    {
        const QString file = Path("vram.bin");
        WriteBytes(file.toStdString(), sample::MakeSampleVram());
        Start({file});
        QCOMPARE(Loaded(), file);
        QCOMPARE(Form_Input->CurOffset, int64_t{0});
        QCOMPARE(Form_Input->InputType, uint8_t{itFile});
        QCOMPARE(Form_Input->Edit_Type->text(), QStringLiteral("file"));
        QCOMPARE(Form_Input->Edit_Source->text(), file);
        QCOMPARE(ApplicationTitle, QStringLiteral("vram.bin - Tilmo v1.0"));
        QCOMPARE(Form_Main->windowTitle(), QStringLiteral("vram.bin - Tilmo v1.0 - ") + file);
        QCOMPARE(Form_Palette->windowTitle(), QStringLiteral("vram.bin"));
        QVERIFY(boxes_.texts.isEmpty());
        // The first redraw happened: the 15-bit picture shows the sample, the status bar real values.
        QVERIFY(Form_Main->Image_Input->Picture().ToQImage().pixel(1, 1) != qRgb(0, 0, 0));
        QCOMPARE(Form_Main->StatusBar->PanelText(2), QStringLiteral(" file offset: 0"));
        QCOMPARE(Form_Main->StatusBar->PanelText(3), QStringLiteral(" output: 0, 0, 256x256"));
        // At the first start's rectangle and table the lower pane shows the
        // sample's 4-bit picture in many of the table's colours.
        const QImage output = Form_Main->Image_Output->Picture().ToQImage();
        QCOMPARE(output.size(), QSize(1024, 256));
        QSet<QRgb> shown;
        // The alpha bits are forced on because qRgb sets them too. Without this, equal colours
        // could differ in the set lookup below.
        for (int y = 0; y < output.height(); ++y)
            for (int x = 0; x < output.width(); ++x)
                shown.insert(output.pixel(x, y) | 0xFF000000u);
        const std::vector<uint8_t> vram = sample::MakeSampleVram();
        int fromTable = 0;
        for (int i = 0; i < 16; ++i) {
            // Each table entry is a little-endian 16-bit word with five bits per channel, red
            // lowest. Bytes 1F 7C give 0x7C1F, so red is 31, green 0 and blue 31, which becomes
            // qRgb(248, 0, 248) after the multiplication by 8.
            const int word = vram[2 * i] | (vram[2 * i + 1] << 8);  // word (i, 0)
            fromTable += shown.contains(qRgb((word & 31) * 8, (word >> 5 & 31) * 8, (word >> 10 & 31) * 8));
        }
        // At least nine of the sixteen entries must appear. A picture drawn with a wrong or blank
        // table would show few of them, while asking for all sixteen would demand that the sample
        // uses every entry.
        QVERIFY2(fromTable > 8, qPrintable(QString::number(fromTable)));
    }

    // The argument is taken as the bytes the system gave; only the texts
    // shown decode it, and the settings file keeps no name that is not UTF-8.
    void anArgumentThatIsNotUtf8IsLoadedAsItsBytes()
    {
        // E9 opens a three-byte UTF-8 sequence, but the r after it is no continuation byte, so the
        // name is invalid UTF-8. The escape ends at the r because r is not a hex digit.
        const std::string file = dir_.File("v\xE9ram.bin");
        WriteText(file, std::string(1048576 + 4, '\x01'));
        // The sequence of Start is repeated by hand because its QString arguments would turn the
        // E9 byte into the replacement character, and the file would not be found.
        SetStartArguments({file});
        InitUnits(dir_.Path().string() + "/");
        CreateWindows();
        Form_Main->show();
        QTRY_VERIFY_WITH_TIMEOUT(Form_Main->StartupDone(), 5000);
        QVERIFY(boxes_.texts.isEmpty());
        // Compared as raw bytes, since decoding both sides would hide a changed byte.
        QVERIFY(Form_Input->LastLoaded == file);
        QCOMPARE(Form_Input->InputType, uint8_t{itFile});
        QVERIFY(Form_Input->Btn_Forward->isEnabled());  // the file itself, 1 MiB and more
        const QString shown = QString::fromUtf8(file.c_str());
        QCOMPARE(Form_Input->Edit_Source->text(), shown);
        QCOMPARE(Form_Main->windowTitle(), QString::fromUtf8("v\uFFFDram.bin - Tilmo v1.0 - ") + shown);
        // Closing the main window saves the settings, so the file can be read right after it.
        Form_Main->close();
        const std::string ini = ReadText(Path("Tilmo.ini").toStdString());
        // The line breaks on both sides pin the whole line, so the key must be present with
        // nothing after the equals sign.
        QVERIFY(ini.find("\r\nLastLoaded=\r\n") != std::string::npos);
        QVERIFY(ini.find("\xE9") == std::string::npos);
        // The next start loads nothing.
        DestroyWindows();
        Start({});
        QVERIFY(Form_Input->LastLoaded.empty());
        QVERIFY(boxes_.texts.isEmpty());
    }

    void relativeArgumentIsMadeAbsolute()
    {
        WriteBytes(Path("rel.bin").toStdString(), std::vector<uint8_t>(10, 1));
        const QString old = QDir::currentPath();
        QDir::setCurrent(Folder());
        Start({"rel.bin"});
        // The old folder is restored only after Start has finished loading, because the relative
        // name is resolved against the current folder during the start.
        QDir::setCurrent(old);
        QCOMPARE(Loaded(), Path("rel.bin"));
    }

    void withoutArgumentNothingIsLoadedAndTheStatusBarIsReal()
    {
        Start({});
        QVERIFY(Form_Input->LastLoaded.empty());
        QVERIFY(boxes_.texts.isEmpty());
        QCOMPARE(Form_Main->StatusBar->PanelText(2), QStringLiteral(" file offset: 0"));
        QCOMPARE(Form_Main->StatusBar->PanelText(4), QStringLiteral(" output palette: 0, 0, 16x1"));
    }

    void aFileThatCannotBeOpenedChangesNothing()
    {
        const QString good = Path("good.bin");
        WriteBytes(good.toStdString(), std::vector<uint8_t>(1048577, 0));
        Start({good});
        const QString title = Form_Main->windowTitle();
        const QString fifo = Path("fifo");
        // A plain open of a FIFO for reading blocks until a writer appears, so a loader that
        // opened it that way would hang here. No writer is ever started.
        QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
        // Four different failures: no such file, a folder, a FIFO and an endless device. The last
        // three exist, so a mere test for existence would let them through.
        for (const QString& bad : {Path("missing.bin"), Folder(), fifo, QStringLiteral("/dev/zero")}) {
            boxes_.texts.clear();
            Form_Input->LoadInput(bad.toStdString(), -1);
            QCOMPARE(boxes_.texts, QStringList{QStringLiteral("cannot open file \"") + bad + QStringLiteral("\"")});
            QCOMPARE(Loaded(), good);
            QCOMPARE(Form_Main->windowTitle(), title);
            QCOMPARE(Form_Input->Edit_Source->text(), good);
            // The earlier input must still be the current one, not just its name and title. Its
            // size of 1 MiB + 1 identifies it.
            QCOMPARE(CurrentInput->Size(), int64_t{1048577});
        }
    }

    // The highest offset is the file size less 1048576, and never below 0. With 1048577 bytes it
    // is 1, so a typed 77 becomes 1 and -5 becomes 0. Backward is enabled above offset 0 and
    // Forward below the highest offset, so a file of 1 MiB or less disables both.
    void offsetClampsAndJumpButtonsFollowTheSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("forward");
        QTest::newRow("empty") << 0 << "5" << qint64(0) << false << false;
        QTest::newRow("1000") << 1000 << "999" << qint64(0) << false << false;
        QTest::newRow("1 MiB") << 1048576 << "1" << qint64(0) << false << false;
        QTest::newRow("1 MiB + 1 at 0") << 1048577 << "0" << qint64(0) << false << true;
        QTest::newRow("1 MiB + 1 at 1") << 1048577 << "1" << qint64(1) << true << false;
        QTest::newRow("past the bound") << 1048577 << "77" << qint64(1) << true << false;
        QTest::newRow("negative") << 1048577 << "-5" << qint64(0) << false << true;
        QTest::newRow("hex") << 1048577 << "0x1" << qint64(1) << true << false;
    }

    void offsetClampsAndJumpButtonsFollowTheSize()
    {
        QFETCH(int, size);
        QFETCH(QString, typed);
        QFETCH(qint64, offset);
        QFETCH(bool, backward);
        QFETCH(bool, forward);
        const QString file = Path("sized.bin");
        WriteBytes(file.toStdString(), std::vector<uint8_t>(static_cast<size_t>(size), 7));
        Start({file});
        // Setting the text runs the field's change handling before the call returns, so the
        // results can be checked at once.
        Form_Input->Edit_Offset->setText(typed);
        // The braces convert qint64 to int64_t, which may be different types of the same width,
        // and QCOMPARE wants both sides of one type.
        QCOMPARE(Form_Input->CurOffset, int64_t{offset});
        QCOMPARE(Form_Input->Btn_Backward->isEnabled(), backward);
        QCOMPARE(Form_Input->Btn_Forward->isEnabled(), forward);
        // The remembered offset is the clamped one, not the number typed.
        QCOMPARE(Form_Input->LastOffset, int64_t{offset});
    }

    void invalidOffsetTextReturnsToTheOffset()
    {
        const QString file = Path("two.bin");
        WriteBytes(file.toStdString(), std::vector<uint8_t>(1048576 + 4096, 0));
        Start({file});
        Form_Input->Edit_Offset->setText("16");
        QCOMPARE(Form_Input->CurOffset, int64_t{16});
        // Text such as 12x is rejected as a whole. Taking its leading digits would move the offset
        // to 12 instead of restoring 16.
        for (const char* junk : {"", "-", "$", "12x", "0x"}) {
            Form_Input->Edit_Offset->setText(QString::fromLatin1(junk));
            QCOMPARE(Form_Input->Edit_Offset->text(), QStringLiteral("16"));
        }
        Form_Input->Edit_Offset->setText("+32");
        QCOMPARE(Form_Input->Edit_Offset->text(), QStringLiteral("+32"));  // kept as typed
        QCOMPARE(Form_Input->CurOffset, int64_t{32});
        QCOMPARE(Form_Main->StatusBar->PanelText(2), QStringLiteral(" file offset: 32"));
    }

    void aSecondRawFileAtTheSameOffsetStillAppliesIt()
    {
        const QString big = Path("big.bin"), small = Path("small.bin");
        WriteBytes(big.toStdString(), std::vector<uint8_t>(1048576 + 10, 0));
        WriteBytes(small.toStdString(), std::vector<uint8_t>(10, 0));
        Start({big});
        QVERIFY(Form_Input->Btn_Forward->isEnabled());
        // Both files stand at offset 0, so the field's text does not change, and QLineEdit sends
        // no textChanged for equal text. The button must be updated all the same, because ten
        // bytes leave nowhere to jump.
        Form_Input->LoadInput(small.toStdString(), -1);
        QCOMPARE(Form_Input->Edit_Offset->text(), QStringLiteral("0"));
        QVERIFY(!Form_Input->Btn_Forward->isEnabled());
        // A reload of a file that shrank below the offset lands on the new bound.
        Form_Input->LoadInput(big.toStdString(), 8);
        QCOMPARE(Form_Input->CurOffset, int64_t{8});
        WriteBytes(big.toStdString(), std::vector<uint8_t>(1048576 + 3, 0));
        Form_Input->Reload();
        // The file now ends 3 bytes past 1 MiB, so the old offset 8 is clamped to 3.
        QCOMPARE(Form_Input->CurOffset, int64_t{3});
        Form_Input->LoadInput(big.toStdString(), -7);
        QCOMPARE(Form_Input->CurOffset, int64_t{0});
    }

    void aSparseFileOverFourGigabytesKeepsItsWholeRange()
    {
        const QString file = Path("sparse.bin");
        // The shift is done in 64 bits because 5 << 30 is 5368709120, too large for a 32-bit int.
        const int64_t size = int64_t{5} << 30;
        WriteText(file.toStdString(), std::string(1, '\0'));
        // Extending with truncate leaves a hole instead of writing data, so the 5 GiB file takes
        // hardly any disk space where the file system supports holes.
        QCOMPARE(::truncate(file.toLocal8Bit().constData(), size), 0);
        Start({file});
        Form_Input->Edit_Offset->setText(QStringLiteral("99999999999"));
        QCOMPARE(Form_Input->CurOffset, size - 1048576);
        // An offset that had to be clamped is written back into the field, unlike a valid one,
        // which stays as typed.
        QCOMPARE(Form_Input->Edit_Offset->text(), QString::number(size - 1048576));
        // This is 2 to the power of 32, which would become 0 if the offset passed through a 32-bit
        // value anywhere on its way.
        Form_Input->Edit_Offset->setText(QStringLiteral("4294967296"));
        QCOMPARE(Form_Input->CurOffset, int64_t{4294967296});
        QCOMPARE(Form_Main->StatusBar->PanelText(2), QStringLiteral(" file offset: 4294967296"));
        QVERIFY(Form_Input->Btn_Forward->isEnabled());
        QFile::remove(file);
    }

    void aStartWithoutArgumentReloadsTheLastInputAtItsOffset()
    {
        const QString first = Path("first.bin"), second = Path("second.bin");
        WriteBytes(first.toStdString(), std::vector<uint8_t>(1048576 + 100, 1));
        WriteBytes(second.toStdString(), std::vector<uint8_t>(1048576 + 100, 2));
        Start({first});
        Form_Input->Edit_Offset->setText("40");
        // The close saves the input and offset. Destroying the windows then makes the next start
        // take them from the settings file.
        Form_Main->close();
        DestroyWindows();

        Start({});
        QCOMPARE(Loaded(), first);
        QCOMPARE(Form_Input->CurOffset, int64_t{40});
        Form_Main->close();
        DestroyWindows();

        // An argument wins over the remembered input and opens at its default offset.
        Start({second});
        QCOMPARE(Loaded(), second);
        // The second file also has room for offset 40, so 0 here shows that the remembered offset
        // was ignored, not clamped.
        QCOMPARE(Form_Input->CurOffset, int64_t{0});
    }

    // Uses its own start sequence because the scroll bar must be connected between creating and
    // showing the windows, and because Start would wait for a StartupDone that must not come.
    // Restoring the saved scroll position of 40 changes the bar's value, and that signal queues
    // the close in the middle of the start-up.
    void aCloseDuringTheStartUpStopsIt()
    {
        const QString file = Path("late.bin");
        WriteBytes(file.toStdString(), std::vector<uint8_t>(100, 1));
        WriteText(Path("Tilmo.ini").toStdString(),
                  "[Form_Input]\r\nVisible=True\r\n\r\n\r\n[Form_Main]\r\nInputZoom=1\r\nInputScrollPos.x=40\r\n");
        SetStartArguments({file.toStdString()});
        InitUnits(dir_.Path().string() + "/");
        CreateWindows();
        // The close comes in while the start-up timer lets messages through.
        connect(Form_Main->ScrollBox_Input->horizontalScrollBar(), &QScrollBar::valueChanged, Form_Main,
                [] { QMetaObject::invokeMethod(Form_Main, &QWidget::close, Qt::QueuedConnection); });
        Form_Main->show();
        QTRY_VERIFY_WITH_TIMEOUT(!Form_Main->isVisible(), 5000);
        // Gives any start-up step still pending time to run, so the checks below would notice one
        // that went on after the close.
        QTest::qWait(50);
        // The settings ask for this window to be visible, so it stays hidden only because the
        // start-up stopped.
        QVERIFY(!Form_Input->isVisible());
        QVERIFY(Form_Input->LastLoaded.empty());
        QVERIFY(!Form_Main->StartupDone());
    }

    void jumpButtonsStepByWindowOrLine()
    {
        const QString file = Path("jump.bin");
        WriteBytes(file.toStdString(), std::vector<uint8_t>(3 * 1048576, 0));
        Start({file});
        // With 3 MiB the highest offset is 2 MiB, so a full step of 1 MiB fits without clamping.
        Form_Input->Btn_Forward->click();
        QCOMPARE(Form_Input->CurOffset, int64_t{1048576});
        Form_Input->RBtn_Line->setChecked(true);
        Form_Input->Btn_Backward->click();
        // With the line button checked the step is 2048 bytes, which gives 1046528.
        QCOMPARE(Form_Input->CurOffset, int64_t{1048576 - 2048});
    }
};

// Supplies main with a Qt application object. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(WindowTest)
#include "MainWindowTest.moc"
