/*
 * Holds the program's start and stop sequence. InitUnits fills the settings store before
 * CreateWindows makes the windows, whose constructors may read it. SaveAllSettings calls all three
 * windows, so it must run before DestroyWindows.
 */
#include "viewer/ui/TilmoApp.h"

#include "platform/Error.h"
#include "viewer/core/UINI.h"
#include "viewer/core/UShared.h"
#include "viewer/ui/Cursors.h"
#include "viewer/ui/KeyRouter.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

namespace tilmo {

namespace {
std::vector<std::string> g_args;
}

const std::vector<std::string>& StartArguments() { return g_args; }
void SetStartArguments(std::vector<std::string> args) { g_args = std::move(args); }

void InitUnits(const std::string& programFolder)
{
    ProgramFolder = programFolder;
    INI.Clear();
    INI.SetSection("");
    // ProgramFolder is joined without a separator, so it has to end in one.
    INI.LoadFromFile(ProgramFolder + "Tilmo.ini");  // missing or unreadable: an empty store, in silence
    RegisterCursors();
}

void CreateWindows()
{
    ApplicationTitle = QStringLiteral("Tilmo v1.0");
    Form_Main = new TForm_Main;
    Form_Input = new TForm_Input;
    Form_Palette = new TForm_Palette;
    InstallKeyRouter();
}

void DestroyWindows()
{
    // Reverse order of creation; each pointer is cleared at once, so that a later test for null
    // sees the window as gone.
    delete Form_Palette;
    Form_Palette = nullptr;
    delete Form_Input;
    Form_Input = nullptr;
    delete Form_Main;
    Form_Main = nullptr;
}

void SaveAllSettings()
{
    // Starting from an empty store drops every key that no window writes again.
    INI.Clear();
    Form_Main->SaveSettings();
    Form_Input->SaveSettings();
    Form_Palette->SaveSettings();
    try {
        INI.SaveToFile(ProgramFolder + "Tilmo.ini");
    } catch (const plat::Error& e) {
        // The old file stays whole; the program still closes.
        ErrorBox(QString::fromUtf8(e.what()));
    }
}

}  // namespace tilmo
