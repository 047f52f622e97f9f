#pragma once
// The programs' file dialogs and folder chooser, behind a host that tests
// can replace to answer them. The real host uses Qt's own (non-native)
// dialogs, so that name filters and their indexes behave the same on every
// desktop. Each program keeps its dialogs' state and rules and describes
// one run with a request.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QWidget;

namespace plat {

// What one run of a file dialog shows and takes.
struct FileDialogRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;        // open takes only an existing file; save takes any name
    std::string name;              // the dialog's object name ("DialogSave_Output", "save_file")
    QString title;                 // empty: the dialog's default title for its kind
    std::string folder;            // start folder; empty: the dialog's own choice
    std::string fileName;          // name offered at the start, bare or with its folder; empty: none
    QStringList nameFilters;       // Qt name filters (FilterToNameFilters), shown by their descriptions
    int filterIndex = 1;           // 1-based filter preselected; out of range: the first
    bool confirmOverwrite = true;  // save: ask before an existing file is overwritten
    std::string defaultSuffix;     // save: added, without its dot, to a name typed without one
};

// The user's answer to a file dialog.
struct FileDialogAnswer {
    bool confirmed = false;
    std::string fileName;  // full path of the chosen file
    int filterIndex = 1;   // 1-based filter chosen
};

class FileDialogHost {
public:
    virtual ~FileDialogHost() = default;
    virtual FileDialogAnswer RunFile(const FileDialogRequest& request, QWidget* parent) = 0;
    // A folder chooser centred on centre (screen coordinates), starting at
    // start (empty: the home folder). nullopt on cancel.
    virtual std::optional<std::string> ChooseFolder(const QString& title, const std::string& start, QPoint centre) = 0;
};

// Installs a host (tests); null brings back the real dialogs. Returns the
// previous host.
FileDialogHost* SetFileDialogHost(FileDialogHost* host);

// Runs a file dialog over parent. It counts as a modal dialog while it is
// open. The real dialog reports the preselected filter when it cannot tell
// which one was chosen.
FileDialogAnswer ShowFileDialog(const FileDialogRequest& request, QWidget* parent);

// Runs the folder chooser, modal for the whole program, as
// FileDialogHost::ChooseFolder describes. It counts as a modal dialog while
// it is open.
std::optional<std::string> ShowFolderDialog(const QString& title, const std::string& start, QPoint centre);

}  // namespace plat
