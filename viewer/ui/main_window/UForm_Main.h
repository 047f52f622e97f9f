#pragma once
// Tilmo's main window: the video-memory pane, the output pane, the tool
// bar and the status bar.
#include <QCursor>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>

#include "viewer/core/FileDialog.h"
#include "viewer/formats/Types.h"

class QKeyEvent;
class QMouseEvent;
class QScrollArea;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWheelEvent;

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

    // --- selection, zoom, mouse, scrolling and keys
    void ApplyZoom(TImage* image, int exponent);
    // The output rectangle and the palette position; none of them redraws.
    void MoveOutput(int64_t dx1, int64_t dy1, int64_t dx2, int64_t dy2);
    void MovePalette(int64_t dx, int64_t dy);
    // A pick at picture coordinates (VRAM column and row, maybe off the
    // grid) with the event's buttons; redraws when it acts.
    void PickInput(int64_t x, int64_t y, Qt::MouseButtons buttons);
    void SetInputMode(QToolButton* button);
    void SetOutputMode(QToolButton* button);
    // One zoom step (+1 or -1) around a point in picture-control coordinates.
    void ZoomAt(TImage* image, int x, int y, int step);
    void StartDrag(TImage* image, int x, int y);
    // Ends a running drag-scroll, if any: cursors back, pointer free.
    void EndDrag();
    TImage* DragImage() const { return dragImage_; }
    // Mouse handlers; sender is the picture or the pane's viewport.
    void GUI_MouseDownInput(QWidget* sender, QMouseEvent* event);
    void GUI_MouseMoveInput(QWidget* sender, QMouseEvent* event);
    void GUI_MouseUpImage(QWidget* sender, QMouseEvent* event);
    void GUI_MouseDownImage(QMouseEvent* event);
    void GUI_MouseMoveImage(QMouseEvent* event);
    // The wheel over the window; underPointer is the widget under the
    // pointer. Handled when it scrolled one of the two panes.
    void GUI_MouseWheelForm(QWheelEvent* event, QWidget* underPointer, bool& Handled);
    // Key is a virtual-key code (viewer/core/KeyTables.h); 0 consumes it.
    void GUI_KeyDownForm(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void HandleHotKey(QObject* receiver, QKeyEvent* event, bool& Handled);
    // The application-wide hook, called by the key router for every event.
    void GUI_MessageApp(QObject* receiver, QEvent* event, bool& Handled);
    void GUI_ActivateApp();
    void GUI_ClickInputMode(QToolButton* sender);
    void GUI_ClickOutputMode(QToolButton* sender);
    void GUI_ClickSaveInput();
    void GUI_ClickSaveOutput();
    QCursor DragCursor;
    QPoint DragStart;
    // The glyphs of the tool bar, in glyph order (12).
    QList<QIcon> ImageList;

    // --- settings of this window and picture saving
    void LoadSettings();
    void SaveSettings();
    void SaveImage(TImage* image, TFileDialog& dialog);
    TFileDialog DialogSave_Input;
    TFileDialog DialogSave_Output;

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

    // True once the start-up timer's steps have run; tests wait for it.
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
    // --- the mouse handlers' wiring and the running drag
    void CreateMouseHandlers();
    void changeEvent(QEvent* event) override;
    void DragMove(const QPointF& globalPos);
    TImage* dragImage_ = nullptr;
    QRect dragClip_;  // screen rectangle the pointer may use during a drag
    bool dragOverride_ = false;
    bool startupDone_ = false;
    bool closing_ = false;
};

extern TForm_Main* Form_Main;

// The application title ("Tilmo v1.0" at start; loads put the input's label in front).
extern QString ApplicationTitle;

}  // namespace tilmo
