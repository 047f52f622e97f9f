/*
 * Wraps the platform's dialogs and a few control operations for the windows. The dialog routines
 * first correct the start folder, then run the dialog, and copy the answer to the caller only
 * after a confirm. The folder chooser also disables the program's windows while it is open,
 * through a scope object.
 */
#include "viewer/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <optional>
#include <vector>

#include "platform/FileFilter.h"
#include "platform/Paths.h"
#include "platform/gui/FileDialog.h"
#include "viewer/core/UShared.h"

namespace tilmo {

uint16_t ShowMessageBox(const QString& text, plat::MsgType type, unsigned buttons, int32_t /*helpContext*/)
{
    return static_cast<uint16_t>(plat::MessageDlg(text, type, buttons));
}

void ErrorBox(const QString& text) { ShowMessageBox(text, plat::MsgType::Error, plat::mbOK, 0); }

void WarningBox(const QString& text) { ShowMessageBox(text, plat::MsgType::Warning, plat::mbOK, 0); }

namespace {

// Disables the program's enabled top-level windows for its lifetime, and
// enables them again also when the dialog fails.
class DisabledWindows {
public:
    DisabledWindows()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && w->isEnabled()) {
                w->setEnabled(false);
                // Only windows that were enabled are recorded, so one that was already disabled
                // stays so afterwards. QPointer turns null when its window is deleted in the
                // meantime, which the destructor tests for.
                windows_.emplace_back(w);
            }
    }
    ~DisabledWindows()
    {
        for (const QPointer<QWidget>& w : windows_)
            if (w)
                w->setEnabled(true);
    }
    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    std::vector<QPointer<QWidget>> windows_;
};

}  // namespace

bool RunFileDialog(TFileDialog& dialog)
{
    if (dialog.Kind == TFileDialog::Save)
        dialog.OverwritePrompt = false;
    if (!plat::DirectoryExists(dialog.InitialDir))
        dialog.InitialDir = plat::HomeFolder();

    plat::FileDialogRequest request;
    request.kind = dialog.Kind == TFileDialog::Save ? plat::FileDialogRequest::Kind::Save
                                                    : plat::FileDialogRequest::Kind::Open;
    request.name = dialog.Name;
    request.title = QString::fromStdString(dialog.Title);
    request.folder = dialog.InitialDir;
    request.fileName = dialog.FileName;
    request.nameFilters = plat::FilterToNameFilters(QString::fromStdString(dialog.Filter));
    request.filterIndex = dialog.FilterIndex;
    request.confirmOverwrite = dialog.OverwritePrompt;

    // Held in a QPointer because the window may be deleted while the dialog is open.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const plat::FileDialogAnswer answer = plat::ShowFileDialog(request, active);
    if (active)
        active->activateWindow();

    if (!answer.confirmed)
        return false;
    LastFileName = answer.fileName;
    dialog.InitialDir = plat::ExtractFilePath(answer.fileName);
    dialog.FileName = plat::ExtractFileName(answer.fileName);
    dialog.FilterIndex = answer.filterIndex;
    return true;
}

bool BrowseForFolder(const QString& title, std::string& path, QPoint centre)
{
    if (!plat::DirectoryExists(path))
        path.clear();
    std::optional<std::string> chosen;
    {
        // The inner scope ends the disabling as soon as the dialog returns or throws, before the
        // answer is looked at.
        DisabledWindows disabled;
        chosen = plat::ShowFolderDialog(title, path, centre);
    }
    if (!chosen)
        return false;
    path = *chosen;
    return true;
}

void ColorEditByContent(QLineEdit* edit)
{
    if (!edit)
        return;
    QPalette pal = edit->palette();
    const QWidget* parent = edit->parentWidget();
    // The colour for a filled field comes from the application's palette, not from the field's
    // own, which an earlier call may have set to the parent's background.
    const QColor color = edit->text().isEmpty() ? (parent ? parent->palette().color(parent->backgroundRole())
                                                          : pal.color(QPalette::Window))
                                                : QApplication::palette(edit).color(QPalette::Base);
    pal.setColor(QPalette::Base, color);
    edit->setPalette(pal);
}

void ToggleToolButton(QAbstractButton* button)
{
    if (!button)
        return;
    // setChecked does not emit clicked, so the signal is sent by hand. The state is read again for
    // it, because an exclusive group can refuse to uncheck its button.
    button->setChecked(!button->isChecked());
    emit button->clicked(button->isChecked());
}

// Asks the system for the present state; keyboardModifiers() would give the state as of the last
// event received.
bool AltDown() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); }

}  // namespace tilmo
