#pragma once
// Tilmo's main window: the video-memory pane, the output pane, the tool
// bar and the status bar.
#include <QWidget>
#include <array>
#include <cstdint>

#include "viewer/Types.h"

class QScrollArea;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace tilmo {

class TImage;
class TStatusBar;

class TForm_Main : public QWidget {
public:
    explicit TForm_Main(QWidget* parent = nullptr);
    ~TForm_Main() override;

    // --- the redraw
    void RefreshAll();
    void RenderInput();
    void RenderOutput();
    void SizeOutput();
    void SetBPP(QToolButton* button);

    // --- colour tables, marks and status bar
    void ReadPalette();
    void UpdateColorTables();
    void DrawMarks();
    void UpdateStatusBar();

    // --- zoom, mouse and scrolling
    void ApplyZoom(TImage* image, int exponent);

    // --- settings of this window
    void LoadSettings();
    void SaveSettings();

    // --- tool bar handlers
    void GUI_ClickReload();
    void GUI_ClickInput();
    void GUI_ClickPalette();
    void GUI_ClickBPP(QToolButton* sender);

    // --- start-up and close
    void GUI_CreateForm();
    void GUI_ShowForm();
    void GUI_OnTimer();
    void GUI_CloseForm();

    // Runs the start-up timer's steps at once (tests).
    bool StartupDone() const { return startupDone_; }

    // --- state
    TBPP BPP = TBPP::bpp04;
    TInputMode InputMode = TInputMode::imOutput;
    TOutputMode OutputMode = TOutputMode::omOutputScroll;
    TPoint OutPos1{0, 0};
    TPoint OutPos2{255, 255};
    TPoint PalPos{0, 0};
    int PalCount = 16;
    bool FirstShow = true;

    // Values that LoadSettings reads and the start-up timer applies.
    Qt::WindowStates WindowState = Qt::WindowNoState;
    int InputZoom = 0;
    int OutputZoom = 0;
    int OutputSize = 160;
    QPoint InputScrollPos{0, 0};
    QPoint OutputScrollPos{0, 0};
    QString Last_Focused;

    // --- controls
    QVBoxLayout* Layout = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* Btn_InputSource = nullptr;
    QToolButton* Btn_Reload = nullptr;
    QToolButton* Btn_SaveInput = nullptr;
    QToolButton* Btn_SaveOutput = nullptr;
    QToolButton* Btn_ShowPalette = nullptr;
    QToolButton* Btn_04bpp = nullptr;
    QToolButton* Btn_08bpp = nullptr;
    QToolButton* Btn_15bpp = nullptr;
    QToolButton* Btn_24bpp = nullptr;
    QToolButton* Btn_Output = nullptr;
    QToolButton* Btn_Palette = nullptr;
    QToolButton* Btn_InputScroll = nullptr;
    QToolButton* Btn_InputZoom = nullptr;
    QToolButton* Btn_OutputScroll = nullptr;
    QToolButton* Btn_OutputZoom = nullptr;
    QSplitter* Splitter = nullptr;
    QScrollArea* ScrollBox_Input = nullptr;
    QScrollArea* ScrollBox_Output = nullptr;
    TImage* Image_Input = nullptr;
    TImage* Image_Output = nullptr;
    TStatusBar* StatusBar = nullptr;
    QTimer* Timer = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateToolBar();
    bool startupDone_ = false;
    bool closing_ = false;
};

extern TForm_Main* Form_Main;

// The application title ("Tilmo v1.0" at start; loads put the input's label in front).
extern QString ApplicationTitle;

}  // namespace tilmo
