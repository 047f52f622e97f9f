#pragma once
// Tinctor's four file dialogs, run through plat's file-dialog host, which
// tests answer (plat::SetFileDialogHost).
#include <optional>
#include <string>

class QWidget;

namespace tinctor {

struct TFileDialog {
    enum class Kind { Open, Save };
    Kind DialogKind = Kind::Open;
    std::string Name;        // the component name: "open_any", "save_file", ...
    std::string Filter;      // "Description|patterns|..." with ";" between patterns
    std::string DefaultExt;  // without the dot; added to a name typed without one
    std::string FileName;    // the last choice within the run, offered again
};

// Runs the dialog; on a choice it is remembered in dialog.FileName and
// returned. An open dialog takes only an existing file; a save dialog asks
// before it overwrites a file and refuses a read-only one: it says so and
// opens again.
std::optional<std::string> RunFileDialog(TFileDialog& dialog, QWidget* parent);

}  // namespace tinctor
