// Settings of the three windows (the store arrives separately).
#include "viewer/UForm_Input.h"
#include "viewer/UForm_Main.h"
#include "viewer/UForm_Palette.h"

namespace tilmo {
void TForm_Main::LoadSettings() {}
void TForm_Main::SaveSettings() {}
void TForm_Input::LoadSettings() {}
void TForm_Input::SaveSettings() {}
void TForm_Palette::LoadSettings() {}
void TForm_Palette::SaveSettings() {}
}  // namespace tilmo
