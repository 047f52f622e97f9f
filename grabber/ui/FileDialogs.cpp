#include "grabber/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <unistd.h>

#include "platform/Paths.h"
#include "platform/gui/MessageBox.h"

namespace tinctor {

namespace {

FileDialogHost* g_host = nullptr;

// "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib" -> "Bitmaps (*.bmp *.dib)": Qt takes
// the patterns from the parentheses, separated by blanks.
QStringList QtFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const qsizetype paren = name.indexOf('(');
        if (paren > 0)
            name = name.left(paren).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << name + " (" + patterns + ")";
    }
    return out;
}

class RealHost final : public FileDialogHost {
public:
    std::optional<std::string> Run(const TFileDialog& d, QWidget* parent) override
    {
        for (;;) {
            QFileDialog dialog(parent);
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setNameFilters(QtFilters(d.Filter));
            if (d.DialogKind == TFileDialog::Kind::Open) {
                dialog.setAcceptMode(QFileDialog::AcceptOpen);
                dialog.setFileMode(QFileDialog::ExistingFile);
            } else {
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.setFileMode(QFileDialog::AnyFile);
                if (!d.DefaultExt.empty())
                    dialog.setDefaultSuffix(QString::fromStdString(d.DefaultExt));
            }
            if (!d.FileName.empty())
                dialog.selectFile(QString::fromStdString(d.FileName));
            plat::ModalScope modal;
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return std::nullopt;
            const QString chosen = dialog.selectedFiles().first();
            const QFileInfo info(chosen);
            if (d.DialogKind == TFileDialog::Kind::Save && info.exists() &&
                ::access(chosen.toLocal8Bit().constData(), W_OK) != 0) {
                plat::MessageDlg(chosen + "\nThis file is read-only.\nTry again with a different file name.",
                                 plat::MsgType::Warning, plat::mbOK);
                continue;
            }
            return chosen.toStdString();
        }
    }
};

}  // namespace

FileDialogHost* SetFileDialogHost(FileDialogHost* host)
{
    FileDialogHost* old = g_host;
    g_host = host;
    return old;
}

std::optional<std::string> RunFileDialog(TFileDialog& dialog, QWidget* parent)
{
    static RealHost real;
    FileDialogHost* host = g_host ? g_host : &real;
    std::optional<std::string> chosen = host->Run(dialog, parent);
    if (chosen)
        dialog.FileName = plat::AbsolutePath(*chosen);
    return chosen ? std::optional<std::string>(dialog.FileName) : std::nullopt;
}

}  // namespace tinctor
