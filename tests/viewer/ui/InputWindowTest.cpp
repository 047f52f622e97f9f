// The files page of the input-source window and its lifecycle: the first
// showing, moving through folders, game rows and their slotList, the keys of
// the slot list, opening a slot, the pages and their remembered controls.
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>

#include "platform/TextCodec.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/RecordingBoxes.h"
#include "tests/support/SavestateBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "viewer/core/UINI.h"
#include "viewer/ui/TilmoApp.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/InputControls.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"

using namespace tilmo;

namespace {
QStringList Captions(const QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

QString Current(const QTreeWidget* list)
{
    const QTreeWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text(0) : QString();
}
}  // namespace

class InputWindowTest : public QObject {
    Q_OBJECT
    testsupport::TempDir dir_{"tilmo-input"};
    RecordingBoxes boxes_;
    ScriptedDialogs folders_;
    QString states_;  // the folder of the states, with a trailing "/"

    void WriteIni(const QString& text) { testsupport::WriteText(dir_.File("Tilmo.ini"), text.toStdString()); }

    void Start(const QString& inputSection = QString(), bool showInput = true)
    {
        WriteIni("[Form_Input]\r\ncur_Path=" + states_ + "\r\n" + inputSection);
        Launch(showInput);
    }

    // A start on the settings file as it stands. A close before it hides the
    // input window first, so that the start leaves it hidden.
    void Launch(bool showInput = true)
    {
        SetStartArguments({});
        InitUnits(dir_.Path().string() + "/");
        CreateWindows();
        Form_Main->show();
        QTRY_VERIFY_WITH_TIMEOUT(Form_Main->StartupDone(), 5000);
        QVERIFY(!Form_Input->isVisible());
        if (!showInput)
            return;
        Form_Input->show();
        Form_Input->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(Form_Input));
    }

    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        w->setFocus();
        QTest::keyClick(w, key, mods);
    }

    QTreeWidgetItem* Row(QTreeWidget* list, const QString& caption)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == caption)
                return list->topLevelItem(i);
        return nullptr;
    }

    void Select(TListView* list, const QString& caption)
    {
        QTreeWidgetItem* row = Row(list, caption);
        QVERIFY2(row, qPrintable(caption));
        list->FocusRow(row);
    }

private slots:
    void initTestCase()
    {
        states_ = QString::fromStdString(dir_.File("states")) + "/";
        QDir().mkpath(states_ + "sub/deeper");
        using namespace fixtures;
        const std::string s = states_.toStdString();
        testsupport::WriteText(s + "SLUS_012.34.000", GzipMember(EpsxeState(false, 2, "SLUS_012.34")));
        testsupport::WriteText(s + "SLUS_012.34.000.pic", PreviewBytes(4));
        testsupport::WriteText(s + "SLUS01234.003", GzipMember(PcsxState(kPcsx19Magic)));
        testsupport::WriteText(s + "SLUS01234.010", GzipMember(PcsxState(kPcsx19Magic)));
        testsupport::WriteText(s + "quicksave_SLUS_012.34_5.psv", PsxQuicksave(PsxStandardBlocks()));
        testsupport::WriteText(s + "game.001", GzipMember(PcsxState(kPcsx15Magic)));
        testsupport::WriteText(s + "readme.txt", "text");
        testsupport::WriteText(dir_.File("psx_serials.txt"),
                               "SLUS_012.34\tNTSC-U\tCD1\t650MB\t1/1\tExample Game\tnotes\r\n");
    }

    void init()
    {
        plat::SetMessageBoxHost(&boxes_);
        plat::SetFileDialogHost(&folders_);
        boxes_.texts.clear();
        folders_ = ScriptedDialogs();
    }

    void cleanup()
    {
        DestroyWindows();
        plat::SetMessageBoxHost(nullptr);
        plat::SetFileDialogHost(nullptr);
    }

    void firstShowingListsTheSavedFolderAndSelectsTheSavedRows()
    {
        Start("LastFile=slus_012.34\r\nLastSlot= PCSX 1.9 3\r\n");
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_);
        QCOMPARE(Form_Input->Edit_Path->text(), states_);
        QCOMPARE(Captions(Form_Input->LV_Files), (QStringList{"..", "sub", "game.001", "SLUS_012.34", "readme.txt"}));
        QVERIFY(Form_Input->LV_Files->isEnabled());
        QCOMPARE(Current(Form_Input->LV_Files), QStringLiteral("SLUS_012.34"));
        QCOMPARE(Captions(Form_Input->LV_Slots), (QStringList{" ePSXe 0", " PCSX 1.9 10", " PCSX 1.9 3", " pSX 5"}));
        QCOMPARE(Current(Form_Input->LV_Slots), QStringLiteral(" PCSX 1.9 3"));
        QCOMPARE(Form_Input->LV_Files->topLevelItem(3)->text(1), QStringLiteral("Example Game"));
        // Defaults: the files page with its list focused, the other page's control is the page control.
        QCOMPARE(Form_Input->PC->currentIndex(), 0);
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(Form_Input->LV_Files));
        QCOMPARE(Form_Input->ActiveCtrls[1], static_cast<QWidget*>(Form_Input->PC));
        // The previews: the ePSXe picture file, PCSX's own picture, none for pSX.
        QCOMPARE(Form_Input->ImageList_Slots.size(), size_t{4});
        QVERIFY(Form_Input->ImageList_Slots[0].pixel(5, 5) != qRgb(0, 0, 0));
        QVERIFY(Form_Input->ImageList_Slots[1].pixel(5, 5) != qRgb(0, 0, 0));
        QCOMPARE(Form_Input->ImageList_Slots[3].pixel(5, 5), qRgb(0, 0, 0));
        QCOMPARE(Form_Input->LV_Slots->topLevelItem(3)->text(1), states_ + "quicksave_SLUS_012.34_5.psv");

        // The focused rows are what the settings keep.
        Select(Form_Input->LV_Slots, " pSX 5");
        INI.Clear();  // as the main window does before the windows write
        Form_Input->SaveSettings();
        std::string file, slot;
        INI.SetSection("Form_Input");
        QVERIFY(INI.ReadString("LastFile", file) && INI.ReadString("LastSlot", slot));
        QCOMPARE(QString::fromStdString(file), QStringLiteral("SLUS_012.34"));
        QCOMPARE(QString::fromStdString(slot), QStringLiteral(" pSX 5"));
        QVERIFY(boxes_.texts.isEmpty());
    }

    void rememberedControlsThatCannotTakeTheFocusGiveTheDefaults()
    {
        Start("LastPage=1\r\nActiveCtrls[0]=Btn_BrowsePath\r\nActiveCtrls[1]=LV_Blocks\r\n");
        QCOMPARE(Form_Input->PC->currentIndex(), 1);
        QCOMPARE(Form_Input->ActiveControl(), static_cast<QWidget*>(Form_Input->PC));
        QCOMPARE(Form_Input->ActiveCtrls[0], static_cast<QWidget*>(Form_Input->LV_Files));
        // Only windowed controls of the window are found by name.
        QCOMPARE(FindChildByName("LV_Slots", Form_Input), static_cast<QWidget*>(Form_Input->LV_Slots));
        QCOMPARE(FindChildByName("Edit_Offset", Form_Input), static_cast<QWidget*>(Form_Input->Edit_Offset));
        for (const char* none : {"", "Btn_BrowsePath", "Splitter", "Image_Preview", "lv_slots", "qt_tabwidget_tabbar"})
            QCOMPARE(FindChildByName(none, Form_Input), nullptr);
    }

    void aWindowNeverShownKeepsNoRowsNorControls()
    {
        Start("LastFile=SLUS_012.34\r\nLastSlot= pSX 5\r\nLastPage=1\r\nActiveCtrls[0]=LV_Files\r\n", false);
        QCOMPARE(Form_Input->LV_Files->topLevelItemCount(), 0);  // nothing listed before the first showing
        INI.Clear();                                             // as the main window does before the windows write
        Form_Input->SaveSettings();
        INI.SetSection("Form_Input");
        std::string file, slot, control, path;
        int32_t page = -1;
        QVERIFY(INI.ReadString("LastFile", file) && INI.ReadString("LastSlot", slot));
        QVERIFY(INI.ReadString("ActiveCtrls[0]", control) && INI.ReadString("cur_Path", path));
        QVERIFY(INI.ReadInteger("LastPage", page));
        QCOMPARE(page, 0);
        QVERIFY(file.empty() && slot.empty() && control.empty());
        QCOMPARE(QString::fromStdString(path), states_);
    }

    void enteringAndLeavingFolders()
    {
        Start();
        Select(Form_Input->LV_Files, "sub");
        Key(Form_Input->LV_Files, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_ + "sub/");
        QCOMPARE(Captions(Form_Input->LV_Files), (QStringList{"..", "deeper"}));
        QCOMPARE(Current(Form_Input->LV_Files), QStringLiteral(".."));
        QVERIFY(!Form_Input->LV_Slots->isEnabled());
        // Backspace goes up whatever row is focused and selects the folder left.
        Select(Form_Input->LV_Files, "deeper");
        Key(Form_Input->LV_Files, Qt::Key_Backspace);
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_);
        QCOMPARE(Current(Form_Input->LV_Files), QStringLiteral("sub"));
        // Enter on ".." goes up too; a double click on "states" enters it again.
        Select(Form_Input->LV_Files, "..");
        Key(Form_Input->LV_Files, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), QString::fromStdString(dir_.Path().string() + "/"));
        QCOMPARE(Current(Form_Input->LV_Files), QStringLiteral("states"));
        Form_Input->GUI_DblClickFiles();
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_);
        // A focused row that is not selected opens nothing.
        Form_Input->LV_Files->currentItem()->setSelected(false);
        Form_Input->OpenFocusedRow();
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_);

        // A typed path is listed at once; an empty one is the root folder.
        Form_Input->Edit_Path->setText(states_ + "sub");
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_ + "sub/");
        Form_Input->Edit_Path->setText(states_ + "missing");
        QVERIFY(!Form_Input->LV_Files->isEnabled());
        QCOMPARE(Form_Input->LV_Files->topLevelItemCount(), 0);
        Form_Input->Edit_Path->clear();
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), QStringLiteral("/"));
        QVERIFY(!Captions(Form_Input->LV_Files).contains(".."));
        Key(Form_Input->LV_Files, Qt::Key_Backspace);  // nothing above the root
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), QStringLiteral("/"));

        // Enter in the path field runs the folder chooser; the choice is listed and selected.
        folders_.folder = (states_ + "sub").toStdString();
        Key(Form_Input->Edit_Path, Qt::Key_Return);
        QCOMPARE(folders_.folderCalls, 1);
        QCOMPARE(Form_Input->Edit_Path->text(), states_ + "sub/");
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_ + "sub/");
        QCOMPARE(Form_Input->Edit_Path->selectedText(), states_ + "sub/");
        folders_.folder.reset();
        Form_Input->Btn_BrowsePath->click();
        QCOMPARE(folders_.folderCalls, 2);
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_ + "sub/");
    }

    void rowsOpenTheirFilesAndSlots()
    {
        Start();
        // A game row opens its focused slot: the first one after the selection.
        Select(Form_Input->LV_Files, "SLUS_012.34");
        QCOMPARE(Current(Form_Input->LV_Slots), QStringLiteral(" ePSXe 0"));
        Key(Form_Input->LV_Files, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(Form_Input->LastLoaded), states_ + "SLUS_012.34.000");
        QCOMPARE(Form_Input->InputType, uint8_t{itEPSXe});
        // Enter in the slot list loads the focused slot.
        Select(Form_Input->LV_Slots, " pSX 5");
        Key(Form_Input->LV_Slots, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(Form_Input->LastLoaded), states_ + "quicksave_SLUS_012.34_5.psv");
        QCOMPARE(Form_Input->InputType, uint8_t{itPSX});
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), states_);  // loading changes neither list
        QCOMPARE(Form_Input->LV_Slots->topLevelItemCount(), 4);
        Select(Form_Input->LV_Slots, " PCSX 1.9 10");
        Form_Input->GUI_DblClickSlots();
        QCOMPARE(QString::fromStdString(Form_Input->LastLoaded), states_ + "SLUS01234.010");
        // A file row is loaded as raw data.
        Select(Form_Input->LV_Files, "readme.txt");
        QVERIFY(!Form_Input->LV_Slots->isEnabled());
        QCOMPARE(Form_Input->LV_Slots->topLevelItemCount(), 0);
        Key(Form_Input->LV_Files, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(Form_Input->LastLoaded), states_ + "readme.txt");
        QCOMPARE(Form_Input->InputType, uint8_t{itFile});
        QVERIFY(boxes_.texts.isEmpty());
    }

    // Names that are not UTF-8 and serials that differ only in case: every
    // state is a slot of its game, every row opens the file or folder whose
    // bytes it was listed with, and the settings file stays UTF-8.
    void namesAsBytesAndSerialsInEitherCase()
    {
        using namespace fixtures;
        const std::string odd = dir_.Path().string() + "/odd/";
        const std::string folder = odd + "d\xEFr/";
        std::filesystem::create_directories(folder);  // bytes: QDir would take them as text
        const std::string pcsx15 = GzipMember(PcsxState(kPcsx15Magic));
        testsupport::WriteText(odd + "TWIN.000", pcsx15);
        testsupport::WriteText(odd + "twin.000", pcsx15);
        testsupport::WriteText(odd + "caf\xE9.000", pcsx15);
        testsupport::WriteText(folder + "x\xFF.bin", "raw");
        Start();
        Form_Input->SetPathField(odd);
        QVERIFY(Form_Input->CurPath == odd);
        QCOMPARE(Captions(Form_Input->LV_Files),
                 (QStringList{"..", QString::fromUtf8("d\uFFFDr"), QString::fromUtf8("caf\uFFFD.000"), "TWIN.000"}));

        Select(Form_Input->LV_Files, "TWIN.000");
        QCOMPARE(Captions(Form_Input->LV_Slots), (QStringList{" PCSX 1.5 0", " PCSX 1.5 0"}));
        QStringList loaded;
        for (int i = 0; i < 2; ++i) {
            Form_Input->LV_Slots->FocusRow(Form_Input->LV_Slots->topLevelItem(i));
            Key(Form_Input->LV_Slots, Qt::Key_Return);
            loaded << QString::fromStdString(Form_Input->LastLoaded.substr(odd.size()));
        }
        loaded.sort();
        QCOMPARE(loaded, (QStringList{"TWIN.000", "twin.000"}));

        Select(Form_Input->LV_Files, QString::fromUtf8("caf\uFFFD.000"));
        QVERIFY(!Form_Input->ImageList_Slots.empty());
        QVERIFY(Form_Input->ImageList_Slots[0].pixel(5, 5) != qRgb(0, 0, 0));  // its own preview
        Key(Form_Input->LV_Files, Qt::Key_Return);
        QVERIFY(Form_Input->LastLoaded == odd + "caf\xE9.000");
        QCOMPARE(Form_Input->InputType, uint8_t{itPCSX15});
        QCOMPARE(Form_Input->Edit_Source->text(), QString::fromUtf8((odd + "caf\uFFFD.000").c_str()));
        QVERIFY(Form_Main->windowTitle().endsWith(QString::fromUtf8((odd + "caf\uFFFD.000").c_str())));

        Select(Form_Input->LV_Files, QString::fromUtf8("d\uFFFDr"));
        Key(Form_Input->LV_Files, Qt::Key_Return);
        QVERIFY(Form_Input->CurPath == folder);
        QCOMPARE(Form_Input->Edit_Path->text(), QString::fromUtf8((folder).c_str()));
        Select(Form_Input->LV_Files, QString::fromUtf8("x\uFFFD.bin"));
        Key(Form_Input->LV_Files, Qt::Key_Return);
        QVERIFY(Form_Input->LastLoaded == folder + "x\xFF.bin");
        QCOMPARE(Form_Input->InputType, uint8_t{itFile});
        // Up again: the folder left is selected by its bytes.
        Key(Form_Input->LV_Files, Qt::Key_Backspace);
        QVERIFY(Form_Input->CurPath == odd);
        QCOMPARE(Current(Form_Input->LV_Files), QString::fromUtf8("d\uFFFDr"));
        // The same text typed anew names that text's own bytes: nothing there.
        Form_Input->Edit_Path->setText(QString::fromUtf8((folder + "zz").c_str()));
        Form_Input->Edit_Path->setText(QString::fromUtf8(folder.c_str()));
        QVERIFY(Form_Input->CurPath == QString::fromUtf8(folder.c_str()).toStdString());
        QCOMPARE(Form_Input->LV_Files->topLevelItemCount(), 0);
        QVERIFY(boxes_.texts.isEmpty());

        // Paths that are not UTF-8 reach the settings file as empty values,
        // and the next start lists the root folder and loads nothing.
        Form_Input->SetPathField(folder);
        Form_Input->hide();
        Form_Main->close();
        const std::string ini = testsupport::ReadText(dir_.File("Tilmo.ini"));
        QVERIFY(plat::IsValidUtf8(ini));
        QVERIFY(ini.find("\r\ncur_Path=\r\n") != std::string::npos);
        QVERIFY(ini.find("\r\nLastLoaded=\r\n") != std::string::npos);
        DestroyWindows();
        Launch();
        QCOMPARE(Form_Input->Edit_Path->text(), QString());
        QCOMPARE(QString::fromStdString(Form_Input->CurPath), QStringLiteral("/"));
        QVERIFY(Form_Input->LastLoaded.empty());
        QCOMPARE(Form_Input->Edit_Source->text(), QString());
        QVERIFY(boxes_.texts.isEmpty());
    }

    // A folder kept per game, named by its serial, beside the game's states:
    // both rows are listed, and the row saved at a close, with its slot,
    // comes back at the next first showing.
    void aFolderNamedLikeAGameKeepsItsRowsAcrossAStart()
    {
        using namespace fixtures;
        const std::string same = dir_.Path().string() + "/same/";
        std::filesystem::create_directories(same + "SLUS_012.34/inside");
        std::filesystem::create_directories(same + "SLOT.000");
        const std::string epsxe = GzipMember(EpsxeState(false, 2, "SLUS_012.34"));
        testsupport::WriteText(same + "SLUS_012.34.000", epsxe);
        testsupport::WriteText(same + "SLUS_012.34.001", epsxe);
        testsupport::WriteText(same + "slot.000", GzipMember(PcsxState(kPcsx15Magic)));
        Start();
        Form_Input->SetPathField(same);
        QCOMPARE(Captions(Form_Input->LV_Files),
                 (QStringList{"..", "SLOT.000", "SLUS_012.34", "slot.000", "SLUS_012.34"}));
        TListView* files = Form_Input->LV_Files;
        TListView* slotList = Form_Input->LV_Slots;
        // Folders first: the folder row enters the folder, the game row
        // shows its slots, each loading its own state.
        files->FocusRow(files->topLevelItem(2));
        QVERIFY(!slotList->isEnabled());
        Key(files, Qt::Key_Return);
        QCOMPARE(Captions(files), (QStringList{"..", "inside"}));
        Key(files, Qt::Key_Backspace);
        QCOMPARE(Current(files), QStringLiteral("SLUS_012.34"));
        QCOMPARE(files->currentItem(), files->topLevelItem(2));
        files->FocusRow(files->topLevelItem(4));
        QCOMPARE(Captions(slotList), (QStringList{" ePSXe 0", " ePSXe 1"}));
        for (int i = 0; i < 2; ++i) {
            slotList->FocusRow(slotList->topLevelItem(i));
            Key(slotList, Qt::Key_Return);
            QCOMPARE(QString::fromStdString(Form_Input->LastLoaded),
                     QString::fromStdString(same + (i == 0 ? "SLUS_012.34.000" : "SLUS_012.34.001")));
            QCOMPARE(Form_Input->InputType, uint8_t{itEPSXe});
        }

        // Saved: a game row with a slot (also one named like its folder in
        // other letters), and a folder row, which fills no slots.
        struct Saved {
            int row;
            QString slot;  // empty: the row fills no slot list
        };
        for (const Saved& saved : {Saved{4, " ePSXe 1"}, Saved{3, " PCSX 1.5 0"}, Saved{2, ""}, Saved{1, ""}}) {
            const QString caption = Form_Input->LV_Files->topLevelItem(saved.row)->text(0);
            Form_Input->LV_Files->FocusRow(Form_Input->LV_Files->topLevelItem(saved.row));
            if (!saved.slot.isEmpty())
                Select(Form_Input->LV_Slots, saved.slot);
            QCOMPARE(Form_Input->LV_Slots->isEnabled(), !saved.slot.isEmpty());
            Form_Input->hide();
            Form_Main->close();
            DestroyWindows();
            Launch();
            QVERIFY(Form_Input->CurPath == same);
            QCOMPARE(Form_Input->LV_Files->currentItem(), Form_Input->LV_Files->topLevelItem(saved.row));
            QCOMPARE(Current(Form_Input->LV_Files), caption);
            QCOMPARE(Current(Form_Input->LV_Slots), saved.slot);
        }
        QVERIFY(boxes_.texts.isEmpty());
    }

    void keysOfTheLists()
    {
        Start();
        TListView* files = Form_Input->LV_Files;
        TListView* slotList = Form_Input->LV_Slots;
        // Right in the file list moves into the slotList, also as a no-op when there are none.
        Select(files, "readme.txt");
        Key(files, Qt::Key_Right);
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(files));
        QCOMPARE(Current(files), QStringLiteral("readme.txt"));
        Select(files, "SLUS_012.34");
        Key(files, Qt::Key_Right);
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(slotList));
        // Left goes back.
        QTest::keyClick(slotList, Qt::Key_Left);
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(files));
        // Right in the slotList pages down; Left in the files pages up.
        Key(slotList, Qt::Key_Right);
        QCOMPARE(Current(slotList), QStringLiteral(" pSX 5"));
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(slotList));
        Key(files, Qt::Key_Left);
        QCOMPARE(Current(files), QStringLiteral(".."));
        Select(files, "SLUS_012.34");

        // Up on the first slot: the game row above, on its last slot.
        Select(slotList, " ePSXe 0");
        Key(slotList, Qt::Key_Up);
        QCOMPARE(Current(files), QStringLiteral("game.001"));
        QCOMPARE(Captions(slotList), QStringList{" PCSX 1.5 1"});
        QCOMPARE(Current(slotList), QStringLiteral(" PCSX 1.5 1"));
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(slotList));
        // Down on the last slot: the game row below, on its first slot.
        QTest::keyClick(slotList, Qt::Key_Down);
        QCOMPARE(Current(files), QStringLiteral("SLUS_012.34"));
        QCOMPARE(Current(slotList), QStringLiteral(" ePSXe 0"));
        // Up and Down inside the slotList move as usual.
        QTest::keyClick(slotList, Qt::Key_Down);
        QCOMPARE(Current(slotList), QStringLiteral(" PCSX 1.9 10"));
        QCOMPARE(Current(files), QStringLiteral("SLUS_012.34"));
        QTest::keyClick(slotList, Qt::Key_Up);
        // Up onto a folder row: the file list takes the focus, the slotList are empty.
        QTest::keyClick(slotList, Qt::Key_Up);
        QCOMPARE(Current(files), QStringLiteral("game.001"));
        QTest::keyClick(slotList, Qt::Key_Up);
        QCOMPARE(Current(files), QStringLiteral("sub"));
        QVERIFY(!slotList->isEnabled());
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(files));
        // Down on the last slot onto a file row likewise.
        Select(files, "SLUS_012.34");
        Select(slotList, " pSX 5");
        Key(slotList, Qt::Key_Down);
        QCOMPARE(Current(files), QStringLiteral("readme.txt"));
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(files));
    }

    void pageSwitchingKeepsThePathSelection()
    {
        Start();
        QTabBar* tabs = Form_Input->PC->tabBar();
        Form_Input->Edit_Path->setFocus();
        Form_Input->Edit_Path->setSelection(3, 4);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(Form_Input->PC->currentIndex(), 1);
        QCOMPARE(Form_Input->PathSelStart, 3);
        QCOMPARE(Form_Input->PathSelLength, 4);
        QCOMPARE(Form_Input->ActiveCtrls[0], static_cast<QWidget*>(Form_Input->Edit_Path));
        QCOMPARE(Form_Input->ActiveControl(), static_cast<QWidget*>(Form_Input->PC));
        Form_Input->Edit_Offset->setFocus();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QCOMPARE(Form_Input->PC->currentIndex(), 0);
        QCOMPARE(Form_Input->ActiveCtrls[1], static_cast<QWidget*>(Form_Input->Edit_Offset));
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(Form_Input->Edit_Path));
        QCOMPARE(Form_Input->Edit_Path->selectionStart(), 3);
        QCOMPARE(Form_Input->Edit_Path->selectedText(), states_.mid(3, 4));
        // And back: the offset field is remembered for the second page.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(Form_Input->focusWidget(), static_cast<QWidget*>(Form_Input->Edit_Offset));
        // Page keys in a list page the list and leave the offset alone.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        Select(Form_Input->LV_Files, "readme.txt");
        Key(Form_Input->LV_Files, Qt::Key_PageUp);
        QCOMPARE(Current(Form_Input->LV_Files), QStringLiteral(".."));
        QCOMPARE(Form_Input->CurOffset, int64_t{0});
    }
};

QTEST_MAIN(InputWindowTest)
#include "InputWindowTest.moc"
