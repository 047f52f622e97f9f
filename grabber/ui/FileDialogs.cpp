/*
 * Turns a TFileDialog's settings into a request for plat::ShowFileDialog, shows it until the user
 * confirms an acceptable file or cancels, and writes the choice back into the same TFileDialog, so
 * that the next run offers it again. A cancel gives nullopt and leaves the remembered name alone.
 */
#include "grabber/ui/FileDialogs.h"

#include <QString>

#include "platform/FileFilter.h"
#include "platform/Paths.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/MessageBox.h"

namespace tinctor {

std::optional<std::string> RunFileDialog(TFileDialog& dialog, QWidget* parent)
{
    plat::FileDialogRequest request;
    request.kind = dialog.DialogKind == TFileDialog::Kind::Save ? plat::FileDialogRequest::Kind::Save
                                                                : plat::FileDialogRequest::Kind::Open;
    request.name = dialog.Name;
    request.fileName = dialog.FileName;
    request.nameFilters = plat::FilterToNameFilters(QString::fromStdString(dialog.Filter));
    request.confirmOverwrite = true;  // every save dialog asks before overwriting
    request.defaultSuffix = dialog.DefaultExt;
    for (;;) {
        const plat::FileDialogAnswer answer = plat::ShowFileDialog(request, parent);
        if (!answer.confirmed)
            return std::nullopt;
        const QString chosen = QString::fromStdString(answer.fileName);
        // A save dialog refuses a file that the writer would refuse, and
        // opens again.
        const bool save = request.kind == plat::FileDialogRequest::Kind::Save;
        if (save && plat::IsReadOnly(answer.fileName)) {
            plat::MessageDlg(chosen + "\nThis file is read-only.\nTry again with a different file name.",
                             plat::MsgType::Warning, plat::mbOK);
            // The request keeps its first file name, so the dialog opens again with that name and
            // not with the refused one.
            continue;
        }
        dialog.FileName = plat::AbsolutePath(answer.fileName);
        return dialog.FileName;
    }
}

}  // namespace tinctor
