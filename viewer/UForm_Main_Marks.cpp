// The main window's colour tables, overlay marks and status bar.
#include "viewer/ColorTables.h"
#include "viewer/Marks.h"
#include "viewer/StatusBar.h"
#include "viewer/StatusTexts.h"
#include "viewer/TImage.h"
#include "viewer/UForm_Input.h"
#include "viewer/UForm_Main.h"
#include "viewer/UForm_Palette.h"

namespace tilmo {

void TForm_Main::ReadPalette()
{
    // The qualifier selects the free function; unqualified, the name would find this member.
    tilmo::ReadPalette(Image_Input->Picture(), PalPos, PalCount, CurrentPalette);
}

void TForm_Main::UpdateColorTables()
{
    // This rereads CurrentPalette as well, so no ReadPalette call is needed first. Without a
    // palette window the null pointer skips its picture.
    tilmo::UpdateColorTables(Image_Input->Picture(), PalPos, PalCount, BPP, CurrentPalette, Image_Output->Picture(),
                             Form_Palette ? &Form_Palette->Image_Palette->Picture() : nullptr);
}

void TForm_Main::DrawMarks()
{
    tilmo::DrawMarks(Image_Input->Picture(), InputMode, BPP, OutPos1, OutPos2, PalPos, PalCount);
}

void TForm_Main::UpdateStatusBar()
{
    // The two Tags are the zoom exponents that ApplyZoom stored. The offset shows as 0 while there
    // is no input window.
    const auto texts = StatusTexts(Image_Input->Tag, Image_Output->Tag, Form_Input ? Form_Input->CurOffset : 0,
                                   OutPos1, OutPos2, PalPos, PalCount);
    for (int i = 0; i < 5; ++i)
        StatusBar->SetPanelText(i, texts[static_cast<size_t>(i)]);
}

}  // namespace tilmo
