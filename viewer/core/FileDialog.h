#pragma once
// The state of one of the program's file dialogs, kept by its window and
// its settings keys.
#include <string>

namespace tilmo {

struct TFileDialog {
    enum TKind { Open, Save };
    TKind Kind = Save;
    std::string Name;             // component name, the prefix of the settings keys ("DialogSave_Output")
    std::string FileName;         // bare name after a confirmed run
    std::string InitialDir;       // start folder, with its trailing "/" after a confirmed run
    std::string Filter;           // "Description|*.a;*.b|Description|*.c"
    std::string Title;            // empty: the dialog's default title
    int FilterIndex = 1;          // 1-based; the filter last chosen
    bool OverwritePrompt = true;  // cleared by every run: the program never asks
};

}  // namespace tilmo
