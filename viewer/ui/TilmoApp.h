#pragma once
// Tilmo's global objects and the order in which they are made and dropped.
#include <string>
#include <vector>

namespace tilmo {

// Unit initialisation: the settings store, the program folder, the
// settings file read from it, the screen cursors.
void InitUnits(const std::string& programFolder);

// The three windows in their order: main, input source, palette.
void CreateWindows();
void DestroyWindows();

// The command-line arguments after the program name, as the bytes the
// system gave them.
const std::vector<std::string>& StartArguments();
void SetStartArguments(std::vector<std::string> args);

// The close: clear the store, let each window write its section, rewrite
// the settings file. A failure to write is reported once.
void SaveAllSettings();

}  // namespace tilmo
