/*
 * Runs a file or folder dialog from the caller's settings and hands back the user's choice. Both
 * Show functions open a ModalScope and pass the call to the host that Host() picks: the installed
 * one, or else the built-in Qt one. The installed host is held as a plain pointer and not owned,
 * so it must stay alive until another is set.
 */
#include "platform/gui/FileDialog.h"

#include <QFileDialog>

#include "platform/FileFilter.h"
#include "platform/Paths.h"
#include "platform/gui/MessageBox.h"

namespace plat {

namespace {

// Holds no state: a dialog is built for each call and destroyed on return, so one shared instance
// is enough.
class QtFileDialogHost final : public FileDialogHost {
public:
    FileDialogAnswer RunFile(const FileDialogRequest& r, QWidget* parent) override
    {
        QFileDialog dlg(parent, r.title);
        dlg.setObjectName(QString::fromStdString(r.name));
        // The descriptions are shown as the programs write them; several
        // name their patterns themselves.
        QFileDialog::Options options = QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails;
        if (r.kind == FileDialogRequest::Kind::Save) {
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setFileMode(QFileDialog::AnyFile);
            if (!r.confirmOverwrite)
                options |= QFileDialog::DontConfirmOverwrite;
            if (!r.defaultSuffix.empty())
                dlg.setDefaultSuffix(QString::fromStdString(r.defaultSuffix));
        } else {
            dlg.setAcceptMode(QFileDialog::AcceptOpen);
            dlg.setFileMode(QFileDialog::ExistingFile);
        }
        dlg.setOptions(options);
        const QStringList& filters = r.nameFilters;
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // The request counts from 1 and the list from 0. With three filters, 3 selects
            // filters[2], while 0 or 4 falls back to filters[0], which exists because the list is
            // not empty.
            const int index = r.filterIndex >= 1 && r.filterIndex <= filters.size() ? r.filterIndex : 1;
            dlg.selectNameFilter(filters[index - 1]);
        }
        // The folder is set before the name, so that a file name with its own full path can still
        // move the dialog to that folder.
        if (!r.folder.empty())
            dlg.setDirectory(QString::fromStdString(r.folder));
        if (!r.fileName.empty())
            dlg.selectFile(QString::fromStdString(r.fileName));

        FileDialogAnswer answer;
        // On cancel the answer keeps its defaults: not confirmed, no name and filter index 1,
        // whatever the request preselected.
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return answer;
        answer.confirmed = true;
        answer.fileName = dlg.selectedFiles().constFirst().toStdString();
        const int chosen = NameFilterIndex(filters, dlg.selectedNameFilter());
        answer.filterIndex = chosen > 0 ? chosen : r.filterIndex;
        return answer;
    }

    std::optional<std::string> ChooseFolder(const QString& title, const std::string& start, QPoint centre) override
    {
        // No parent, modal for the whole program: the chooser belongs to none
        // of its windows.
        QFileDialog dlg(nullptr, title);
        dlg.setWindowModality(Qt::ApplicationModal);
        dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setDirectory(QString::fromStdString(start.empty() ? HomeFolder() : start));
        // The size must be settled before the move, which places the top left corner. A 600 by 400
        // dialog centred on (960, 540) goes to (660, 340).
        dlg.adjustSize();
        dlg.move(centre.x() - dlg.width() / 2, centre.y() - dlg.height() / 2);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst().toStdString();
    }
};

FileDialogHost* g_host = nullptr;

// The choice is made anew at each call, so a changed host takes effect with the next dialog.
FileDialogHost& Host()
{
    static QtFileDialogHost real;
    return g_host ? *g_host : real;
}

}  // namespace

// Passing the returned pointer back in later restores the earlier state, null included.
FileDialogHost* SetFileDialogHost(FileDialogHost* host)
{
    FileDialogHost* old = g_host;
    g_host = host;
    return old;
}

FileDialogAnswer ShowFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    // The scope lasts until the host has returned, so it covers the whole run, with an installed
    // host too.
    ModalScope modal;
    return Host().RunFile(request, parent);
}

std::optional<std::string> ShowFolderDialog(const QString& title, const std::string& start, QPoint centre)
{
    ModalScope modal;
    return Host().ChooseFolder(title, start, centre);
}

}  // namespace plat
