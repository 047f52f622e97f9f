// The shared window helpers, with the dialogs answered through the hosts.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "platform/FileFilter.h"
#include "platform/Paths.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/RecordingBoxes.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempDir.h"
#include "viewer/core/UShared.h"
#include "viewer/ui/StatusBar.h"
#include "viewer/ui/WindowHelpers.h"

using namespace tilmo;

// Exercises the shared helpers for file dialogs, folder choice, message boxes, edit colours, tool
// buttons and the status bar with nobody at the screen. For the dialogs a test scripts host_ with
// an answer, a folder or an action to run while the dialog is open, calls the helper, and then
// inspects both the request the host recorded and the caller's data. init installs a fresh host
// and gives the global LastFileName a known value; cleanup restores the host that init replaced.
// One test takes the host out again to drive Qt's own dialog.
class SharedGuiTest : public QObject {
    Q_OBJECT
private:
    ScriptedDialogs host_;
    plat::FileDialogHost* old_ = nullptr;

    // The name, folder and filter index are all set to recognisable values, so a test can tell an
    // updated field from an untouched one.
    TFileDialog SaveDialog(const std::string& dir)
    {
        TFileDialog d;
        d.Kind = TFileDialog::Save;
        d.Name = "DialogSave_Output";
        d.Filter = "PNG files|*.png|BMP files|*.bmp|all files|*.*";
        d.InitialDir = dir;
        d.FileName = "old.png";
        d.FilterIndex = 2;
        return d;
    }

private slots:
    void init()
    {
        // Besides old records this drops the during callback of an earlier test, which refers to
        // that test's destroyed local variables.
        host_ = ScriptedDialogs();
        old_ = plat::SetFileDialogHost(&host_);
        LastFileName = "/previous/choice.bmp";
    }
    void cleanup() { plat::SetFileDialogHost(old_); }

    void saveDialogWithoutItsFolderOpensInHome()
    {
        testsupport::TempDir tmp;
        const std::string gone = tmp.File("deleted/");
        // A deleted folder and an empty one must both fall back to the home folder.
        for (const std::string& dir : {gone, std::string()}) {
            TFileDialog d = SaveDialog(dir);
            host_.answer = {};
            QVERIFY(!RunFileDialog(d));
            QCOMPARE(host_.files.back().folder, plat::HomeFolder());
            QVERIFY(!host_.files.back().confirmOverwrite);  // never asks before overwriting
            // The option is cleared in the caller's own dialog data, not just in the request
            // passed to the host.
            QVERIFY(!d.OverwritePrompt);
            QVERIFY(host_.modalWhileOpen);
        }
        QVERIFY(!plat::ModalDialogOpen());
    }

    void confirmRemembersFolderAndBareName()
    {
        testsupport::TempDir tmp;
        const std::string dir = tmp.Path().string() + "/";
        TFileDialog d = SaveDialog(dir);
        // The answer holds the confirmation, the chosen path and the 1-based filter index.
        host_.answer = {true, tmp.File("pal/a.pal"), 3};
        QVERIFY(RunFileDialog(d));
        QCOMPARE(host_.files.back().folder, dir);  // an existing folder is kept
        QCOMPARE(host_.files.back().fileName, std::string("old.png"));
        QCOMPARE(LastFileName, tmp.File("pal/a.pal"));
        // The chosen path is split for the next call: "pal/a.pal" leaves the folder "pal/", slash
        // included, in InitialDir and "a.pal" in FileName.
        QCOMPARE(d.InitialDir, tmp.File("pal/"));
        QCOMPARE(d.FileName, std::string("a.pal"));
        QCOMPARE(d.FilterIndex, 3);
    }

    void cancelChangesNothing()
    {
        testsupport::TempDir tmp;
        const std::string dir = tmp.Path().string() + "/";
        TFileDialog d = SaveDialog(dir);
        // The cancelled answer still carries a path and a filter, so the checks prove that these
        // are ignored and not merely absent.
        host_.answer = {false, tmp.File("ignored.png"), 1};
        QVERIFY(!RunFileDialog(d));
        QCOMPARE(LastFileName, std::string("/previous/choice.bmp"));
        QCOMPARE(d.InitialDir, dir);
        QCOMPARE(d.FileName, std::string("old.png"));
        QCOMPARE(d.FilterIndex, 2);
    }

    void openDialogKeepsItsOptions()
    {
        TFileDialog d = SaveDialog(plat::HomeFolder());
        // Only the kind differs from the save tests, so it alone decides whether the overwrite
        // option is cleared.
        d.Kind = TFileDialog::Open;
        RunFileDialog(d);
        QVERIFY(host_.files.back().confirmOverwrite);
        QVERIFY(d.OverwritePrompt);
    }

    void focusGoesBackToTheActiveWindow()
    {
        QWidget first, other;
        first.show();
        other.show();
        QApplication::setActiveWindow(&first);
        // Activation may arrive late from the window system; the dialog must not open before first
        // is really the active window.
        QTRY_COMPARE(QApplication::activeWindow(), &first);
        // Activation moves to the other window while the dialog is open, so the helper has to
        // bring it back by itself.
        host_.during = [&] { QApplication::setActiveWindow(&other); };
        host_.answer = {};
        TFileDialog d = SaveDialog(plat::HomeFolder());
        RunFileDialog(d);
        QTRY_COMPARE(QApplication::activeWindow(), &first);
    }

    // Qt's own dialog: the stored filter is preselected, the chosen one comes
    // back as its 1-based index, and an existing file is taken without a question.
    void realSaveDialogReportsTheChosenFilter()
    {
        // With no host installed the helper opens a real dialog, which the timers below have to
        // operate.
        plat::SetFileDialogHost(nullptr);
        testsupport::TempDir tmp;
        const std::string existing = tmp.File("a.pal");
        testsupport::WriteText(existing, "");
        TFileDialog d = SaveDialog(tmp.Path().string() + "/");
        // Three entries share the pattern *.*, so only the full filter text can tell which one was
        // chosen.
        d.Filter = "JASC palette (*.pal)|*.pal|RAW (5-bit values, 512 bytes)|*.*|"
                   "RAW (8-bit values, 768 bytes)|*.*|all files|*.*";
        d.FilterIndex = 2;
        QString preselected;
        bool asked = false;
        // RunFileDialog blocks until the dialog closes, so the driving code is queued beforehand
        // and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            preselected = dlg->selectedNameFilter();
            // Position 2 counts from zero and is the third filter, hence the FilterIndex of 3
            // expected below.
            dlg->selectNameFilter(dlg->nameFilters().at(2));
            dlg->selectFile(QString::fromStdString(existing));
            // Queued before accept, because an overwrite question would block inside that call. It
            // records and dismisses such a box, then rejects a dialog that is still open, so a
            // failure ends the test instead of hanging it.
            QTimer::singleShot(200, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    asked = true;
                    box->reject();
                }
                if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                    open->reject();
            });
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dlg, "accept");
        });
        const bool confirmed = RunFileDialog(d);
        QVERIFY(!asked);
        QVERIFY(confirmed);
        QCOMPARE(plat::NameFilterIndex(plat::FilterToNameFilters(QString::fromStdString(d.Filter)), preselected), 2);
        QCOMPARE(d.FilterIndex, 3);
        QCOMPARE(LastFileName, existing);
        QCOMPARE(d.FileName, std::string("a.pal"));
    }

    void browseStartsAtAnExistingFolderWithWindowsDisabled()
    {
        testsupport::TempDir tmp;
        QWidget window;
        window.show();
        bool disabledWhileOpen = false;
        // The state is sampled while the chooser is open, because the window is enabled again by
        // the time the helper returns.
        host_.during = [&] { disabledWhileOpen = !window.isEnabled(); };
        host_.folder = tmp.File("chosen");
        std::string path = tmp.Path().string();
        QVERIFY(BrowseForFolder(QString(), path, QPoint(300, 200)));
        QCOMPARE(host_.folderStart, tmp.Path().string());
        QCOMPARE(host_.folderCentre, QPoint(300, 200));
        QVERIFY(host_.modalWhileOpen);
        QVERIFY(disabledWhileOpen);
        QVERIFY(window.isEnabled());
        QCOMPARE(path, tmp.File("chosen"));
    }

    void browseWithAMissingFolderPreselectsNothing()
    {
        // An empty optional means that the user chose no folder.
        host_.folder.reset();
        std::string path = "/no/such/folder/tilmo";
        QVERIFY(!BrowseForFolder(QStringLiteral("title"), path, QPoint()));
        QCOMPARE(host_.folderStart, std::string());
        QCOMPARE(host_.folderTitle, QStringLiteral("title"));
        QCOMPARE(path, std::string());  // emptied before the chooser opened
    }

    void editColourFollowsContent()
    {
        QWidget parent;
        QPalette pp = parent.palette();
        // The parent gets an unusual background colour, so a match in the edit can only come from
        // the parent.
        pp.setColor(parent.backgroundRole(), QColor(12, 34, 56));
        parent.setPalette(pp);
        auto* edit = new QLineEdit(&parent);
        ColorEditByContent(edit);
        QCOMPARE(edit->palette().color(QPalette::Base), QColor(12, 34, 56));
        edit->setText(QStringLiteral("16"));
        ColorEditByContent(edit);
        // With text in it the edit returns to the application's normal base colour for this kind
        // of widget.
        QCOMPARE(edit->palette().color(QPalette::Base), QApplication::palette(edit).color(QPalette::Base));
        QVERIFY(edit->palette().color(QPalette::Base) != QColor(12, 34, 56));
    }

    void toggleInvertsOnceAndClicksOnce()
    {
        QToolButton button;
        button.setCheckable(true);
        QList<bool> seen;
        // Each click adds two entries, the button's state and the signal's argument. Two entries
        // per toggle therefore prove a single click, sent after the state had changed.
        connect(&button, &QAbstractButton::clicked, [&](bool checked) { seen << button.isChecked() << checked; });
        ToggleToolButton(&button);
        QVERIFY(button.isChecked());
        QCOMPARE(seen, (QList<bool>{true, true}));
        ToggleToolButton(&button);
        QVERIFY(!button.isChecked());
        QCOMPARE(seen, (QList<bool>{true, true, false, false}));
    }

    void boxesShowOneOkButton()
    {
        // The recorder is local, so the previous host must be put back before this function ends.
        RecordingBoxes boxes;
        plat::MessageBoxHost* old = plat::SetMessageBoxHost(&boxes);
        // The markup has to arrive unchanged, since file names in a message may contain such
        // characters.
        ErrorBox(QStringLiteral("cannot open file \"<b>x</b>\""));
        QCOMPARE(boxes.type, plat::MsgType::Error);
        QCOMPARE(boxes.buttons, unsigned(plat::mbOK));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("cannot open file \"<b>x</b>\"")});
        WarningBox(QStringLiteral("internal ID"));
        QCOMPARE(boxes.type, plat::MsgType::Warning);
        QCOMPARE(boxes.buttons, unsigned(plat::mbOK));
        QCOMPARE(ShowMessageBox(QStringLiteral("q"), plat::MsgType::Confirmation, plat::mbOK | plat::mbCancel, 0),
                 uint16_t(plat::mrOk));
        plat::SetMessageBoxHost(old);
    }

    void statusBarPanels()
    {
        TStatusBar bar;
        const char* const design[] = {
            "1:1", "1:1", " file offset: 2569183", " output: 1024, 512, 1024x512", " output palette: 1024, 512, 256x1",
            ""};
        const int widths[] = {32, 32, 112, 160, 176, 50};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(bar.PanelText(i), QString::fromLatin1(design[i]));
            QCOMPARE(bar.Panel(i)->width(), widths[i]);
            // The mask removes the vertical part of the alignment, leaving only the horizontal one
            // to compare.
            QCOMPARE(bar.Panel(i)->alignment() & Qt::AlignHorizontal_Mask, i < 2 ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        bar.SetPanelText(2, QStringLiteral(" file offset: 0"));
        QCOMPARE(bar.PanelText(2), QStringLiteral(" file offset: 0"));
        // Valid panels are 0 to 5. Writing to 6 or -1 is ignored, and reading such a panel gives
        // an empty string.
        bar.SetPanelText(6, QStringLiteral("x"));
        bar.SetPanelText(-1, QStringLiteral("x"));
        QCOMPARE(bar.PanelText(6), QString());
        // The last panel is still empty, so the write to index 6 did not end up in its nearest
        // neighbour.
        QCOMPARE(bar.PanelText(5), QString());
    }
};

QTEST_MAIN(SharedGuiTest)
#include "WindowHelpersTest.moc"
