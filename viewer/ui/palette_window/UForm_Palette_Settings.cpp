// Section "Form_Palette" of the settings file.
#include "viewer/core/UINI.h"
#include "viewer/ui/SettingsWidgets.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

namespace tilmo {

void TForm_Palette::LoadSettings()
{
    INI.SetSection("Form_Palette");
    ReadPlacement(*this);
    // Only remembers the wish in ShowAtStart; the window is not shown here.
    INI.ReadBool("Visible", ShowAtStart);
    INI.ReadDialog(DialogSave);
}

void TForm_Palette::SaveSettings()
{
    INI.SetSection("Form_Palette");
    WritePlacement(*this);
    INI.WriteBool("Focused", isActiveWindow());
    // Must be written while the window is still in its final state: once it has been hidden, false
    // would be stored.
    INI.WriteBool("Visible", isVisible());
    INI.WriteDialog(DialogSave);
}

}  // namespace tilmo
