#pragma once
// The palette window: the current palette as a 16 x 16 grid of cells.
#include <QWidget>

#include "viewer/core/FileDialog.h"

namespace tilmo {

class TImage;

class TForm_Palette : public QWidget {
public:
    explicit TForm_Palette(QWidget* parent = nullptr);

    void LoadSettings();
    void SaveSettings();

    void GUI_CreateForm();
    void GUI_ShowForm();
    void GUI_HideForm();
    // Keys of the window before its controls (Key: a virtual-key code).
    void GUI_KeyDownForm(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void GUI_ClickImage();

    // Asks for a file and writes the current palette in the layout of the
    // filter chosen; raises plat::Error for "all files" or a failed write.
    void SavePalette();

    bool ShowAtStart = false;
    TFileDialog DialogSave;
    TImage* Image_Palette = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

extern TForm_Palette* Form_Palette;

}  // namespace tilmo
