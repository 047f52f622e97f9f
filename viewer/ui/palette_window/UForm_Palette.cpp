/*
 * Shows the 256 palette entries as a 16 x 16 picture and saves the current palette when that
 * picture is clicked. The constructor builds the window and the save dialog, then GUI_CreateForm
 * fills the picture and loads the settings. Showing or hiding the window, by whatever route,
 * updates the palette button of the main window through the show and hide events. Saving runs from
 * the dialog through the chosen filter to a layout, and then to SavePaletteFile.
 */
#include "viewer/ui/palette_window/UForm_Palette.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Stream.h"
#include "platform/gui/Guard.h"
#include "viewer/core/ColorTables.h"
#include "viewer/core/KeyTables.h"
#include "viewer/core/PaletteExport.h"
#include "viewer/core/UShared.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"

namespace tilmo {

TForm_Palette* Form_Palette = nullptr;

TForm_Palette::TForm_Palette(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form_Palette"));
    move(320, 240);
    resize(128, 128);
    // Larger than the size set above, so Qt enlarges the window to 134 x 150 at once.
    setMinimumSize(134, 150);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Image_Palette = new TImage(this);
    Image_Palette->setObjectName(QStringLiteral("Image_Palette"));
    Image_Palette->setCursor(Qt::PointingHandCursor);
    Image_Palette->setToolTip(QStringLiteral("click to save"));
    Image_Palette->OnClick = [this] { GUI_ClickImage(); };
    layout->addWidget(Image_Palette);
    DialogSave.Kind = TFileDialog::Save;
    DialogSave.Name = "DialogSave";
    // SavePalette turns the position of the chosen entry into a layout, so the order here must
    // stay in step with PaletteLayoutOfFilter.
    DialogSave.Filter =
        "JASC palette (*.pal)|*.pal|RAW (5-bit values, 512 bytes)|*.*|RAW (8-bit values, 768 bytes)|*.*|"
        "RAW (8-bit values, 1024 bytes)|*.*|ZSNES savestate (*.zst;*.zs0 .. *.zs9)|"
        "*.zst;*.zs1;*.zs2;*.zs3;*.zs4;*.zs5;*.zs6;*.zs7;*.zs8;*.zs9|all files|*.*";
    DialogSave.InitialDir = plat::HomeFolder();
    // Comes last because it loads the settings, which read into DialogSave and would otherwise be
    // overwritten by the defaults above.
    plat::Guarded([this] { GUI_CreateForm(); });
}

void TForm_Palette::GUI_CreateForm()
{
    plat::TBitmap& bmp = Image_Palette->Picture();
    bmp.SetPixelFormat(plat::PixelFormat::pf8bit);
    bmp.SetSize(16, 16);
    // Each pixel holds its own palette index: row 1, column 2 gives 18, and the last cell gives 16
    // * 15 + 15 = 255, the largest value a byte can hold.
    for (int j = 0; j < 16; ++j)
        for (int k = 0; k < 16; ++k)
            bmp.ScanLine(j)[k] = static_cast<uint8_t>(16 * j + k);
    LoadSettings();
}

void TForm_Palette::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    plat::Guarded([this] { GUI_ShowForm(); });
}

void TForm_Palette::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    plat::Guarded([this] { GUI_HideForm(); });
}

void TForm_Palette::GUI_ShowForm()
{
    // Form_Main or its button may not exist yet when this window is shown, hence the null tests.
    if (Form_Main && Form_Main->Btn_ShowPalette && !Form_Main->Btn_ShowPalette->isChecked()) {
        // Keeps the button silent while its state follows the window, so the change is not taken
        // for a new request.
        const QSignalBlocker block(Form_Main->Btn_ShowPalette);
        Form_Main->Btn_ShowPalette->setChecked(true);
    }
}

void TForm_Palette::GUI_HideForm()
{
    if (Form_Main && Form_Main->Btn_ShowPalette && Form_Main->Btn_ShowPalette->isChecked()) {
        const QSignalBlocker block(Form_Main->Btn_ShowPalette);
        Form_Main->Btn_ShowPalette->setChecked(false);
    }
}

void TForm_Palette::GUI_KeyDownForm(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers Shift)
{
    // Closing the main window ends the program; the key itself goes on.
    if (Key == vk::F4 && Shift.testFlag(Qt::AltModifier) && Form_Main)
        Form_Main->close();
}

void TForm_Palette::GUI_ClickImage() { SavePalette(); }

void TForm_Palette::SavePalette()
{
    if (!RunFileDialog(DialogSave))
        return;
    // The filter decides the layout, whatever extension the name has.
    const std::optional<TPaletteLayout> layout = PaletteLayoutOfFilter(DialogSave.FilterIndex);
    // Reached when the filter stands for no layout, as with "all files"; it throws before anything
    // is written.
    if (!layout)
        throw plat::Error("Assertion failure (UForm_Palette, line 167)");
    // Null unless the input is a file stream; the stream stays with Form_Input.
    const auto* raw = Form_Input ? dynamic_cast<const plat::TFileStream*>(Form_Input->FileInput.get()) : nullptr;
    SavePaletteFile(CurrentPalette, *layout, LastFileName, raw);
}

}  // namespace tilmo
