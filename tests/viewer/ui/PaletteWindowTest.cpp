// The palette window's export: a click on the picture, the dialog's filter,
// the file written or the error shown.
#include <QTest>

#include "platform/gui/MessageBox.h"
#include "tests/support/RecordingBoxes.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "viewer/core/ColorTables.h"
#include "viewer/core/PaletteExport.h"
#include "viewer/core/UShared.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/TilmoApp.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

using namespace tilmo;

namespace {
// Builds a palette with sixteen different low entries, a white last entry and zeros between. Entry
// 1 is 0x0843, with red 3, green 2 and blue 2, so swapping red with another channel changes the
// bytes. The value at 255 shows whether the export reaches the end of the table.
TPalette Fixture()
{
    TPalette p{};
    for (int i = 0; i < 16; ++i)
        p[i] = static_cast<uint16_t>(i * 0x0843 & 0x7FFF);
    p[255] = 0x7FFF;
    return p;
}
}  // namespace

// Exports a known palette by clicking the picture in the palette window, with the save dialog
// answered by script. A case calls Start, sets the reply with Answer, then clicks and checks the
// dialog count, the recorded boxes and the file on disk. The reply must be set before the click,
// because the dialog is opened and answered while the click is handled.
class PaletteWindowTest : public QObject {
    Q_OBJECT
    testsupport::TempDir dir_{"tilmo-palette"};
    RecordingBoxes boxes_;
    ScriptedDialogs dialogs_;

    QString Path(const QString& name) const { return QString::fromStdString(dir_.File(name.toStdString())); }

    void Start(const std::vector<std::string>& args = {})
    {
        SetStartArguments(args);
        InitUnits(dir_.Path().string() + "/");
        CreateWindows();
        Form_Main->show();
        QTRY_VERIFY_WITH_TIMEOUT(Form_Main->StartupDone(), 5000);
        Form_Palette->show();
        // Set after start-up has finished, so nothing the start does to CurrentPalette can replace
        // the fixture.
        CurrentPalette = Fixture();
    }

    // The filter index counts from 1, in the order of the rows in eachFilterWritesItsLayout_data.
    // Passing false for confirmed plays a cancelled dialog that still carries a path.
    void Answer(const QString& path, int filterIndex, bool confirmed = true)
    {
        dialogs_.answer = plat::FileDialogAnswer{confirmed, path.toStdString(), filterIndex};
    }

    // Without a position the click lands in the middle of the widget. It is delivered directly, so
    // the export is over when this returns.
    void ClickPicture() { QTest::mouseClick(Form_Palette->Image_Palette, Qt::LeftButton); }

private slots:
    void init()
    {
        QFile::remove(Path("Tilmo.ini"));
        plat::SetMessageBoxHost(&boxes_);
        plat::SetFileDialogHost(&dialogs_);
        boxes_.texts.clear();
        // Drops the recorded dialogs and the scripted answer of the previous case. The object is
        // assigned in place, so the host pointer set above stays valid.
        dialogs_ = ScriptedDialogs();
    }

    void cleanup()
    {
        DestroyWindows();
        plat::SetFileDialogHost(nullptr);
        plat::SetMessageBoxHost(nullptr);
    }

    void eachFilterWritesItsLayout_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        // The expected sizes are written out as numbers to check the layouts independently of
        // PaletteFileBytes. The three RAW sizes are 256 entries at 2, 3 and 4 bytes.
        QTest::newRow("JASC") << 1 << "a.pal" << 3349;
        QTest::newRow("RAW 512") << 2 << "b.bin" << 512;
        // The filter decides, not the extension typed.
        QTest::newRow("RAW 768 named .pal") << 3 << "c.pal" << 768;
        QTest::newRow("RAW 1024") << 4 << "d" << 1024;
        QTest::newRow("ZSNES") << 5 << "e.zst" << 266906;
    }

    void eachFilterWritesItsLayout()
    {
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(int, size);
        Start();
        const QString target = Path(name);
        // The target exists beforehand, so the case also proves that the old content is fully
        // replaced.
        testsupport::WriteText(target.toStdString(), "an older file, replaced without a question");
        Answer(target, filter);
        ClickPicture();
        QCOMPARE(dialogs_.files.size(), size_t(1));
        QVERIFY2(boxes_.texts.isEmpty(), qPrintable(boxes_.texts.join('\n')));
        const std::string bytes = testsupport::ReadText(target.toStdString());
        QCOMPARE(bytes.size(), size_t(size));
        // The expected bytes come from the fixture and the same filter, so this catches a wrong
        // palette or layout handed over by the window. The filter's layout is dereferenced
        // unchecked, which suits the rows 1 to 5 used here.
        QVERIFY(bytes == PaletteFileBytes(Fixture(), *PaletteLayoutOfFilter(filter)));
        QCOMPARE(Form_Palette->DialogSave.FilterIndex, filter);
        QCOMPARE(LastFileName, target.toStdString());
    }

    void cancelWritesNothing()
    {
        Start();
        // A marker value, so that any write to LastFileName after a cancel is noticed.
        LastFileName = "before";
        Answer(Path("x.pal"), 1, false);
        ClickPicture();
        QCOMPARE(dialogs_.files.size(), size_t(1));
        QVERIFY(!QFile::exists(Path("x.pal")));
        QCOMPARE(LastFileName, std::string("before"));
        QVERIFY(boxes_.texts.isEmpty());
    }

    void allFilesReportsAndWritesNothing()
    {
        Start();
        // Filter 6 has no layout to write, so a confirmed answer ends in one error box and no
        // file.
        Answer(Path("all.pal"), 6);
        ClickPicture();
        QVERIFY(!QFile::exists(Path("all.pal")));
        QCOMPARE(boxes_.texts.size(), 1);
        const QString text = boxes_.texts.first();
        QVERIFY2(text.contains("Assertion failure") && text.contains("UForm_Palette") && text.contains("167"),
                 qPrintable(text));
        // The dialog keeps what was chosen, and the window goes on working.
        QCOMPARE(Form_Palette->DialogSave.FileName, std::string("all.pal"));
        QCOMPARE(Form_Palette->DialogSave.FilterIndex, 6);
        Answer(Path("then.pal"), 1);
        ClickPicture();
        QCOMPARE(testsupport::ReadText(Path("then.pal").toStdString()).size(), size_t(3349));
    }

    void savingOntoTheCurrentRawInputIsRefused()
    {
        const QString input = Path("vram.bin");
        const std::string content(4096, '\x11');
        testsupport::WriteText(input.toStdString(), content);
        Start({input.toStdString()});
        // Makes sure the input really counts as a file, since otherwise the refusal below would
        // not be put to the test.
        QVERIFY(Form_Input->FileInput);
        Answer(input, 2);
        ClickPicture();
        QCOMPARE(boxes_.texts.size(), 1);
        QVERIFY2(boxes_.texts.first().contains("vram.bin"), qPrintable(boxes_.texts.first()));
        // Filter 2 would leave 512 bytes, and even opening the file for writing could empty it, so
        // all 4096 bytes are compared.
        QVERIFY(testsupport::ReadText(input.toStdString()) == content);
    }

    void aReadOnlyTargetIsReportedAndKept()
    {
        const QString target = Path("read-only.pal");
        testsupport::WriteText(target.toStdString(), "old palette");
        // Only the file is read-only and its folder stays writable. Renaming a new file over the
        // target would therefore still work, and the content check in the loop would catch that.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        Start();
        for (int filter = 1; filter <= 5; ++filter) {
            boxes_.texts.clear();
            Answer(target, filter);
            ClickPicture();
            QCOMPARE(boxes_.texts.size(), 1);
            QVERIFY2(boxes_.texts.first().contains("read-only.pal"), qPrintable(boxes_.texts.first()));
            QCOMPARE(testsupport::ReadText(target.toStdString()), std::string("old palette"));
        }
        const QDir folder(QString::fromStdString(dir_.Path().string()));
        // The wildcards and the hidden flag also find temporary files named after the target, so a
        // failed export must leave nothing beside it.
        QCOMPARE(folder.entryList({"*read-only.pal*"}, QDir::Files | QDir::Hidden), QStringList{"read-only.pal"});
    }
};

QTEST_MAIN(PaletteWindowTest)
#include "PaletteWindowTest.moc"
