#pragma once
// Tilmo's global objects and the order in which they are made and dropped.
#include <QStringList>

namespace tilmo {

// Unit initialisation: the settings store, the program folder, the
// settings file read from it, the screen cursors.
void InitUnits(const std::string& programFolder);

// The three windows in their order: main, input source, palette.
void CreateWindows();
void DestroyWindows();

// The command-line arguments after the program name.
const QStringList& StartArguments();
void SetStartArguments(const QStringList& args);

// The close: clear the store, let each window write its section, rewrite
// the settings file. A failure to write is reported once.
void SaveAllSettings();

}  // namespace tilmo
