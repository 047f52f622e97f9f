// Section "Form_Main" of the settings file, and saving the pictures.
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include "platform/Error.h"
#include "platform/gui/Guard.h"
#include "viewer/core/SaveImage.h"
#include "viewer/core/UINI.h"
#include "viewer/core/UShared.h"
#include "viewer/ui/SettingsWidgets.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"

namespace tilmo {

namespace {
// A missing key leaves value as the caller set it: v starts as a copy of it, and value is assigned
// only when ReadInteger reports success. The defaults set before a call therefore survive.
void ReadInt(const char* key, int& value)
{
    int32_t v = value;
    if (INI.ReadInteger(key, v))
        value = v;
}

// Keys taken only when their value lies in 0..count-1, compared unsigned.
template <class T> void ReadChoice(const char* key, T& value, uint32_t count)
{
    int32_t v = 0;
    // The cast turns a negative number into a huge one, so a single comparison checks both ends.
    // With count 4, a stored -1 becomes 4294967295 and is rejected, and value keeps its default.
    if (INI.ReadInteger(key, v) && static_cast<uint32_t>(v) < count)
        value = static_cast<T>(v);
}

// Reads back the codes CodeOf writes; a code other than 1 or 2 gives the normal window state.
Qt::WindowStates StateOf(int code)
{
    return code == 1 ? Qt::WindowMinimized : code == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
}

// The states are flags and can be set together. Minimized is tested first, so a window that is
// both minimized and maximized is stored as 1.
int CodeOf(Qt::WindowStates s) { return (s & Qt::WindowMinimized) ? 1 : (s & Qt::WindowMaximized) ? 2 : 0; }
}  // namespace

void TForm_Main::LoadSettings()
{
    uint8_t bpp = 0, inputMode = 0, outputMode = 0;
    // Code 2 is maximized, the state used when the key is absent or outside 0..2.
    int windowState = 2;
    // The present height is the default, so a file without OutputSize keeps the layout as it
    // stands.
    OutputSize = ScrollBox_Output->height();
    InputZoom = OutputZoom = 0;
    InputScrollPos = OutputScrollPos = QPoint(0, 0);
    Last_Focused.clear();

    // A value that cannot be converted stops the reading at its key; the
    // clamps, the depth and the modes are set up all the same.
    std::exception_ptr failure;
    try {
        INI.SetSection("Form_Main");
        ReadPlacement(*this);
        INI.ReadDialog(DialogSave_Input);
        INI.ReadDialog(DialogSave_Output);
        ReadInt("OutputSize", OutputSize);
        std::string focused;
        if (INI.ReadString("Last_Focused", focused))
            Last_Focused = QString::fromStdString(focused);
        // The positions are not reset above, so an absent key keeps whatever the member already
        // holds.
        ReadInt("OutPos1.x", OutPos1.x);
        ReadInt("OutPos1.y", OutPos1.y);
        ReadInt("OutPos2.x", OutPos2.x);
        ReadInt("OutPos2.y", OutPos2.y);
        ReadInt("PalPos.x", PalPos.x);
        ReadInt("PalPos.y", PalPos.y);
        ReadInt("InputZoom", InputZoom);
        ReadInt("OutputZoom", OutputZoom);
        // Both coordinates go through plain ints and are stored together. If only the y key is
        // missing, x is taken and y stays 0; if reading y throws, the point stays at (0, 0).
        int x = InputScrollPos.x(), y = InputScrollPos.y();
        ReadInt("InputScrollPos.x", x);
        ReadInt("InputScrollPos.y", y);
        InputScrollPos = QPoint(x, y);
        x = OutputScrollPos.x();
        y = OutputScrollPos.y();
        ReadInt("OutputScrollPos.x", x);
        ReadInt("OutputScrollPos.y", y);
        OutputScrollPos = QPoint(x, y);
        ReadChoice("WindowState", windowState, 3);
        ReadChoice("BPP", bpp, 4);
        ReadChoice("InputMode", inputMode, 4);
        ReadChoice("OutputMode", outputMode, 2);
    } catch (...) {
        failure = std::current_exception();
    }
    WindowState = StateOf(windowState);

    // A move by zero is called for its clamping: positions just read from the file may lie out of
    // range.
    MoveOutput(0, 0, 0, 0);
    MovePalette(0, 0);
    // SaveSettings writes BPP as a number, so this order must match its numeric values: a stored 2
    // selects Btn_15bpp. ReadChoice admits only 0..3, which keeps the index inside the array;
    // inputModes relies on the same rule.
    QToolButton* const depth[] = {Btn_04bpp, Btn_08bpp, Btn_15bpp, Btn_24bpp};
    SetBPP(depth[bpp]);
    QToolButton* const inputModes[] = {Btn_Output, Btn_Palette, Btn_InputScroll, Btn_InputZoom};
    SetInputMode(inputModes[inputMode]);
    SetOutputMode(outputMode == 0 ? Btn_OutputScroll : Btn_OutputZoom);

    // Rethrown last, so the caller still learns of the failure but finds the modes and the window
    // state already set.
    if (failure)
        std::rethrow_exception(failure);
}

void TForm_Main::SaveSettings()
{
    // With no active window in the program the pointer is null, and the name remembered earlier is
    // written again.
    if (QWidget* active = QApplication::activeWindow())
        Last_Focused = active->objectName();
    // The writes below name only a key, so the section has to be selected first.
    INI.SetSection("Form_Main");
    WritePlacement(*this);
    INI.WriteInteger("BPP", static_cast<int32_t>(BPP));
    INI.WriteDialog(DialogSave_Input);
    INI.WriteDialog(DialogSave_Output);
    INI.WriteInteger("InputMode", static_cast<int32_t>(InputMode));
    // Scroll positions, zooms and the output height are taken from the live widgets, not from the
    // members LoadSettings filled, so what the user changed since then is what gets stored.
    INI.WriteInteger("InputScrollPos.x", ScrollBox_Input->horizontalScrollBar()->value());
    INI.WriteInteger("InputScrollPos.y", ScrollBox_Input->verticalScrollBar()->value());
    INI.WriteInteger("InputZoom", Image_Input->Tag);
    INI.WriteString("Last_Focused", Last_Focused.toStdString());
    INI.WriteInteger("OutPos1.x", OutPos1.x);
    INI.WriteInteger("OutPos1.y", OutPos1.y);
    INI.WriteInteger("OutPos2.x", OutPos2.x);
    INI.WriteInteger("OutPos2.y", OutPos2.y);
    INI.WriteInteger("OutputMode", static_cast<int32_t>(OutputMode));
    INI.WriteInteger("OutputScrollPos.x", ScrollBox_Output->horizontalScrollBar()->value());
    INI.WriteInteger("OutputScrollPos.y", ScrollBox_Output->verticalScrollBar()->value());
    INI.WriteInteger("OutputSize", ScrollBox_Output->height());
    INI.WriteInteger("OutputZoom", Image_Output->Tag);
    INI.WriteInteger("PalPos.x", PalPos.x);
    INI.WriteInteger("PalPos.y", PalPos.y);
    INI.WriteInteger("WindowState", CodeOf(windowState()));
}

void TForm_Main::SaveImage(TImage* image, TFileDialog& dialog)
{
    if (!RunFileDialog(dialog))
        return;
    // The cast yields null when the input is not a file stream or there is no stream at all, so
    // SavePicture has to accept a null raw. The pointer is only borrowed; Form_Input keeps the
    // stream.
    const auto* raw = Form_Input ? dynamic_cast<const plat::TFileStream*>(Form_Input->FileInput.get()) : nullptr;
    SavePicture(image->Picture(), LastFileName, raw);
}

}  // namespace tilmo
