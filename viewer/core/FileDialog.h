#pragma once
// The state of one of the program's file dialogs, kept by its window and
// its settings keys, and the conversion of its filter text for Qt.
#include <QString>
#include <QStringList>
#include <string>

namespace tilmo {

struct TFileDialog {
    enum TKind { Open, Save };
    TKind Kind = Save;
    std::string Name;        // component name, the prefix of the settings keys ("DialogSave_Output")
    std::string FileName;    // bare name after a confirmed run
    std::string InitialDir;  // start folder, with its trailing "/" after a confirmed run
    std::string Filter;      // "Description|*.a;*.b|Description|*.c"
    std::string Title;       // empty: the dialog's default title
    int FilterIndex = 1;     // 1-based; the filter last chosen
    bool OverwritePrompt = true;  // cleared by every run: the program never asks
};

// "A|*.a;*.b|All|*.*" -> {"A (*.a *.b)", "All (*)"}: one name filter a pair,
// in order, so that index i + 1 stays the 1-based filter index. "*.*" means
// every file, as it did where these filters come from; a pair without
// patterns takes "*"; a description left without its pattern is dropped.
QStringList VclFilterToNameFilters(const QString& filter);

// The description of a name filter as the dialog shows it ("A (*.a *.b)" -> "A").
QString NameFilterDescription(const QString& nameFilter);

// 1-based index of a name filter as the dialog reports it (in full or as
// its shown description); 0 when it is not one of filters.
int NameFilterIndex(const QStringList& filters, const QString& selected);

}  // namespace tilmo
