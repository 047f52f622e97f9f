#pragma once
// The palette window: the current palette as a 16 x 16 grid of cells.
#include <QWidget>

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

    bool ShowAtStart = false;
    TImage* Image_Palette = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

extern TForm_Palette* Form_Palette;

}  // namespace tilmo
