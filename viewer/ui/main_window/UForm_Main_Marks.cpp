// The main window's colour tables, overlay marks and status bar.
#include "viewer/core/ColorTables.h"
#include "viewer/core/Marks.h"
#include "viewer/core/StatusTexts.h"
#include "viewer/ui/StatusBar.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

namespace tilmo {

// The qualified name is needed: inside the class, the member of the same name would hide the free
// function.
void TForm_Main::ReadPalette() { tilmo::ReadPalette(Image_Input->Picture(), PalPos, PalCount, CurrentPalette); }

void TForm_Main::UpdateColorTables()
{
    // Without a palette window the last picture is null.
    tilmo::UpdateColorTables(Image_Input->Picture(), PalPos, PalCount, BPP, CurrentPalette, Image_Output->Picture(),
                             Form_Palette ? &Form_Palette->Image_Palette->Picture() : nullptr);
}

void TForm_Main::DrawMarks()
{
    // The marks are drawn into the bitmap itself, so removing old ones takes a new RenderInput
    // first.
    tilmo::DrawMarks(Image_Input->Picture(), InputMode, BPP, OutPos1, OutPos2, PalPos, PalCount);
}

void TForm_Main::UpdateStatusBar()
{
    const auto texts = StatusTexts(Image_Input->Tag, Image_Output->Tag, Form_Input ? Form_Input->CurOffset : 0, OutPos1,
                                   OutPos2, PalPos, PalCount);
    // The five texts go to panels 0 to 4 in the order StatusTexts returns them.
    for (int i = 0; i < 5; ++i)
        StatusBar->SetPanelText(i, texts[static_cast<size_t>(i)]);
}

}  // namespace tilmo
