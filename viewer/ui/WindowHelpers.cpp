#include "viewer/ui/WindowHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <vector>

#include "platform/FileFilter.h"
#include "platform/Paths.h"
#include "viewer/core/UShared.h"

namespace tilmo {

uint16_t ShowMessageBox(const QString& text, plat::MsgType type, unsigned buttons, int32_t /*helpContext*/)
{
    return static_cast<uint16_t>(plat::MessageDlg(text, type, buttons));
}

void ErrorBox(const QString& text) { ShowMessageBox(text, plat::MsgType::Error, plat::mbOK, 0); }

void WarningBox(const QString& text) { ShowMessageBox(text, plat::MsgType::Warning, plat::mbOK, 0); }

namespace {

class QtFileDialogHost : public FileDialogHost {
public:
    TFileDialogAnswer RunFile(const TFileDialog& d) override
    {
        QFileDialog dlg(QApplication::activeWindow(), QString::fromStdString(d.Title));
        dlg.setObjectName(QString::fromStdString(d.Name));
        QFileDialog::Options options = QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails;
        if (d.Kind == TFileDialog::Save) {
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setFileMode(QFileDialog::AnyFile);
            if (!d.OverwritePrompt)
                options |= QFileDialog::DontConfirmOverwrite;
        } else {
            dlg.setAcceptMode(QFileDialog::AcceptOpen);
            dlg.setFileMode(QFileDialog::ExistingFile);
        }
        dlg.setOptions(options);
        const QStringList filters = plat::FilterToNameFilters(QString::fromStdString(d.Filter));
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            const int index = d.FilterIndex >= 1 && d.FilterIndex <= filters.size() ? d.FilterIndex : 1;
            dlg.selectNameFilter(filters[index - 1]);
        }
        dlg.setDirectory(QString::fromStdString(d.InitialDir));
        if (!d.FileName.empty())
            dlg.selectFile(QString::fromStdString(d.FileName));

        TFileDialogAnswer answer;
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return answer;
        answer.Confirmed = true;
        answer.FileName = dlg.selectedFiles().constFirst().toStdString();
        const int chosen = plat::NameFilterIndex(filters, dlg.selectedNameFilter());
        answer.FilterIndex = chosen > 0 ? chosen : d.FilterIndex;
        return answer;
    }

    std::optional<std::string> ChooseFolder(const QString& title, const std::string& start, QPoint centre) override
    {
        // No parent: every window of the program is disabled meanwhile.
        QFileDialog dlg(nullptr, title);
        dlg.setWindowModality(Qt::ApplicationModal);
        dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setDirectory(QString::fromStdString(start.empty() ? plat::HomeFolder() : start));
        dlg.adjustSize();
        dlg.move(centre.x() - dlg.width() / 2, centre.y() - dlg.height() / 2);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst().toStdString();
    }
};

FileDialogHost* g_host = nullptr;

FileDialogHost& Host()
{
    static QtFileDialogHost real;
    return g_host ? *g_host : real;
}

// Disables the program's enabled top-level windows for its lifetime, and
// enables them again also when the dialog fails.
class DisabledWindows {
public:
    DisabledWindows()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isWindow() && w->isEnabled()) {
                w->setEnabled(false);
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

FileDialogHost* SetFileDialogHost(FileDialogHost* host)
{
    FileDialogHost* old = g_host;
    g_host = host;
    return old;
}

bool RunFileDialog(TFileDialog& dialog)
{
    if (dialog.Kind == TFileDialog::Save)
        dialog.OverwritePrompt = false;
    if (!plat::DirectoryExists(dialog.InitialDir))
        dialog.InitialDir = plat::HomeFolder();

    const QPointer<QWidget> active = QApplication::activeWindow();
    TFileDialogAnswer answer;
    {
        plat::ModalScope modal;
        answer = Host().RunFile(dialog);
    }
    if (active)
        active->activateWindow();

    if (!answer.Confirmed)
        return false;
    LastFileName = answer.FileName;
    dialog.InitialDir = plat::ExtractFilePath(answer.FileName);
    dialog.FileName = plat::ExtractFileName(answer.FileName);
    dialog.FilterIndex = answer.FilterIndex;
    return true;
}

bool BrowseForFolder(const QString& title, std::string& path, QPoint centre)
{
    if (!plat::DirectoryExists(path))
        path.clear();
    std::optional<std::string> chosen;
    {
        DisabledWindows disabled;
        plat::ModalScope modal;
        chosen = Host().ChooseFolder(title, path, centre);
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
    const QColor color = edit->text().isEmpty()
                             ? (parent ? parent->palette().color(parent->backgroundRole())
                                       : pal.color(QPalette::Window))
                             : QApplication::palette(edit).color(QPalette::Base);
    pal.setColor(QPalette::Base, color);
    edit->setPalette(pal);
}

void ToggleToolButton(QAbstractButton* button)
{
    if (!button)
        return;
    button->setChecked(!button->isChecked());
    emit button->clicked(button->isChecked());
}

bool AltDown() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); }

}  // namespace tilmo
