/*
 * Builds the main window, brings it up in stages and redraws it. The constructor creates the
 * controls, and GUI_CreateForm sets the default state and then reads the settings. The first show
 * starts a timer whose single tick applies the values that need a laid-out window, shows the tool
 * windows and loads the start file or clicks Reload. RefreshAll is the common redraw: it renders
 * CurrentInput from the input window's offset into both bitmaps, then does the colour tables, the
 * marks, the repaints and the status texts. Closing sets closing_, which a start-up still
 * processing events checks before it goes on.
 */
#include "viewer/ui/main_window/UForm_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/gui/Guard.h"
#include "viewer/core/Render.h"
#include "viewer/core/UShared.h"
#include "viewer/ui/StatusBar.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/TilmoApp.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

namespace tilmo {

TForm_Main* Form_Main = nullptr;
QString ApplicationTitle;

namespace {
// Gives the image a black bitmap of the format, sized to the control.
void PrepareImage(TImage* image, plat::PixelFormat format)
{
    // The control still has its unzoomed size here, kVramWidth by kVramHeight, because GUI_OnTimer
    // applies the zoom only later.
    plat::TBitmap& bmp = image->Picture();
    bmp.SetPixelFormat(format);
    bmp.SetSize(image->width(), image->height());
}

QScrollArea* MakeScrollBox(QWidget* parent, const char* name, TImage* image)
{
    auto* box = new QScrollArea(parent);
    box->setObjectName(QLatin1String(name));
    // The image keeps the size that ApplyZoom and SizeOutput give it; a resizable area would
    // stretch it to the viewport instead.
    box->setWidgetResizable(false);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setBackgroundRole(QPalette::Dark);
    // The scroll area takes ownership of the image, which was created without a parent.
    box->setWidget(image);
    return box;
}
}  // namespace

TForm_Main::TForm_Main(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_Main"));
    resize(1040, 760);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    CreateToolBar();
    Layout->addWidget(ToolBar);

    Image_Input = new TImage;
    Image_Input->setObjectName(QStringLiteral("Image_Input"));
    Image_Input->resize(kVramWidth, kVramHeight);
    Image_Output = new TImage;
    Image_Output->setObjectName(QStringLiteral("Image_Output"));
    Image_Output->resize(kVramWidth, kVramHeight);

    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    ScrollBox_Input = MakeScrollBox(Splitter, "ScrollBox_Input", Image_Input);
    ScrollBox_Output = MakeScrollBox(Splitter, "ScrollBox_Output", Image_Output);
    Splitter->addWidget(ScrollBox_Input);
    Splitter->addWidget(ScrollBox_Output);
    // When the window grows, the input pane takes the extra height and the output pane keeps its
    // own.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    Layout->addWidget(Splitter, 1);
    // The handlers go onto the scroll boxes, their viewport and the images, so those must exist by
    // now.
    CreateMouseHandlers();

    StatusBar = new TStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    Layout->addWidget(StatusBar);

    ScrollBox_Output->resize(ScrollBox_Output->width(), 254);
    for (auto [dialog, name] :
         {std::pair{&DialogSave_Input, "DialogSave_Input"}, {&DialogSave_Output, "DialogSave_Output"}}) {
        dialog->Kind = TFileDialog::Save;
        dialog->Name = name;
        dialog->Filter = "PNG files|*.png|BMP files|*.bmp|all files|*.*";
        dialog->InitialDir = plat::HomeFolder();
    }

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // One millisecond means soon after the event loop is free again. GUI_OnTimer stops the timer
    // itself, so it acts as a single shot.
    Timer->setInterval(1);
    connect(Timer, &QTimer::timeout, this, [this] { plat::Guarded([this] { GUI_OnTimer(); }); });

    plat::Guarded([this] { GUI_CreateForm(); });
}

TForm_Main::~TForm_Main() = default;

void TForm_Main::GUI_CreateForm()
{
    setWindowTitle(ApplicationTitle);
    // The defaults are set before LoadSettings, so that whatever it reads replaces them and not
    // the reverse.
    FirstShow = true;
    OutPos1 = {0, 0};
    OutPos2 = {255, 255};
    PalPos = {0, 0};
    PalCount = 16;
    PrepareImage(Image_Input, plat::PixelFormat::pf15bit);
    PrepareImage(Image_Output, plat::PixelFormat::pf8bit);
    LoadSettings();
}

void TForm_Main::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    plat::Guarded([this] { GUI_ShowForm(); });
}

void TForm_Main::GUI_ShowForm()
{
    // A show event comes each time the window reappears, so the flag keeps the start-up from
    // running a second time.
    if (!FirstShow)
        return;
    FirstShow = false;
    Timer->start();
    UpdateColorTables();
}

void TForm_Main::GUI_OnTimer()
{
    // Stopped before anything else: the processEvents calls below would otherwise deliver the next
    // tick and start these steps again inside themselves.
    Timer->stop();
    // The window state goes first, because it can change the splitter's height that the pane sizes
    // are worked out from.
    setWindowState(WindowState);
    // ApplyZoom adds to the image's Tag and does not replace it, so the stored zoom may be applied
    // just once.
    ApplyZoom(Image_Input, InputZoom);
    ApplyZoom(Image_Output, OutputZoom);
    // The output pane's height; the splitter keeps the status bar below it.
    const int total = Splitter->height();
    // With a splitter 600 high, an OutputSize of 160 asks for 440 and 160, and one of 900 is cut
    // to 600, which leaves 0 for the input. The inner max keeps the upper bound from falling below
    // the lower one, as std::clamp requires.
    const int outputHeight = std::clamp(OutputSize, 0, std::max(0, total));
    Splitter->setSizes({std::max(0, total - outputHeight), outputHeight});
    SizeOutput();
    // A scroll bar cuts a value to its current range, so the positions can follow only after the
    // zoom, the pane heights and the picture size.
    ScrollBox_Input->horizontalScrollBar()->setValue(InputScrollPos.x());
    ScrollBox_Input->verticalScrollBar()->setValue(InputScrollPos.y());
    ScrollBox_Output->horizontalScrollBar()->setValue(OutputScrollPos.x());
    ScrollBox_Output->verticalScrollBar()->setValue(OutputScrollPos.y());

    // A close that arrives while messages are processed ends the start-up here.
    QCoreApplication::processEvents();
    if (closing_)
        return;

    if (Form_Palette && Form_Palette->ShowAtStart)
        Form_Palette->show();
    if (Form_Input && Form_Input->ShowAtStart)
        Form_Input->show();

    activateWindow();
    // The tool window that had the focus last gets it back if it is visible; otherwise the main
    // window stays active. The test for an empty name keeps a widget without a name from matching.
    for (QWidget* w : {static_cast<QWidget*>(Form_Input), static_cast<QWidget*>(Form_Palette)})
        if (w && !Last_Focused.isEmpty() && w->objectName() == Last_Focused && w->isVisible())
            w->activateWindow();

    // Lets the shows and activations above take effect. A close can arrive here too, hence the
    // second check.
    QCoreApplication::processEvents();
    if (closing_)
        return;

    // Values read before any load still deserve real texts in the status bar.
    UpdateStatusBar();

    const std::vector<std::string>& args = StartArguments();
    if (!args.empty()) {
        // Absolute, so that the remembered name reopens the same file from anywhere.
        Form_Input->LoadInput(plat::AbsolutePath(args.front()), -1);
    } else {
        Btn_Reload->click();
    }
    // Stays false when a close ended the start-up early.
    startupDone_ = true;
}

void TForm_Main::closeEvent(QCloseEvent* event)
{
    // Set first, so that a GUI_OnTimer waiting in processEvents returns when it gets control back.
    // Stopping the timer covers a close that comes before the tick.
    closing_ = true;
    Timer->stop();
    plat::Guarded([this] { GUI_CloseForm(); });
    event->accept();
    // The tool windows stay behind otherwise; closing the main window ends the program.
    QCoreApplication::quit();
}

void TForm_Main::GUI_CloseForm() { SaveAllSettings(); }

void TForm_Main::RefreshAll()
{
    // The order matters. The colour tables are given the input picture before DrawMarks gets the
    // same bitmap; the other way round, marks could be taken for palette colours. The repaints
    // follow once the bitmaps are finished.
    RenderInput();
    RenderOutput();
    UpdateColorTables();
    DrawMarks();
    Image_Input->RepaintNow();
    ScrollBox_Input->viewport()->repaint();
    Image_Output->RepaintNow();
    ScrollBox_Output->viewport()->repaint();
    if (Form_Palette)
        Form_Palette->Image_Palette->RepaintNow();
    UpdateStatusBar();
}

void TForm_Main::RenderInput()
{
    // An empty stream stands in when nothing is loaded, so the renderer gets a valid stream in
    // both cases.
    plat::TMemoryStream empty;
    plat::TStream& input = CurrentInput ? *CurrentInput : empty;
    RenderVram(input, Form_Input ? Form_Input->CurOffset : 0, Image_Input->Picture());
}

void TForm_Main::RenderOutput()
{
    // The bitmap needs the size of the current rectangle and depth before anything is drawn into
    // it.
    SizeOutput();
    plat::TMemoryStream empty;
    plat::TStream& input = CurrentInput ? *CurrentInput : empty;
    RenderOutputRect(input, Form_Input ? Form_Input->CurOffset : 0, OutPos1, OutPos2, BPP, Image_Output->Picture());
}

void TForm_Main::SizeOutput()
{
    // The cast turns a negative value into a huge one, so a single comparison rejects everything
    // outside 0 to 3.
    if (static_cast<unsigned>(BPP) > 3)
        throw plat::Error("Assertion failure (UForm_Main)");
    plat::TBitmap& pic = Image_Output->Picture();
    SizeOutputPicture(pic, OutPos1, OutPos2, BPP);
    // Zoom exists only in the control's size: the bitmap keeps its own size and the control gets
    // that size shifted by Tag.
    Image_Output->resize(static_cast<int>(ShiftBits(static_cast<uint32_t>(pic.Width()), Image_Output->Tag)),
                         static_cast<int>(ShiftBits(static_cast<uint32_t>(pic.Height()), Image_Output->Tag)));
}

void TForm_Main::SetBPP(QToolButton* button)
{
    // A click has already pressed the button; a call from code may not have, so it is pressed
    // here.
    if (!button->isChecked())
        button->setChecked(true);
    if (button == Btn_04bpp)
        BPP = TBPP::bpp04;
    else if (button == Btn_08bpp)
        BPP = TBPP::bpp08;
    else if (button == Btn_15bpp)
        BPP = TBPP::bpp15;
    else if (button == Btn_24bpp)
        BPP = TBPP::bpp24;
    else
        throw plat::Error("Assertion failure (UForm_Main)");
    // The 15 and 24 bit depths leave PalCount alone, so after 8 bits it stays at 256 until 4 bits
    // are chosen.
    if (BPP == TBPP::bpp04)
        PalCount = 16;
    else if (BPP == TBPP::bpp08)
        PalCount = 256;
    // Keeps the whole run of entries within the row. Going from 16 to 256 entries with PalPos.x at
    // kVramWidth - 16 moves it back to kVramWidth - 256.
    if (PalPos.x > kVramWidth - PalCount)
        PalPos.x = kVramWidth - PalCount;
    Image_Output->Picture().SetPixelFormat(OutputPixelFormat(BPP));
}

void TForm_Main::GUI_ClickBPP(QToolButton* sender)
{
    // SetBPP changes only the state and the pixel format, so the redraw has to follow it.
    SetBPP(sender);
    RefreshAll();
}

void TForm_Main::GUI_ClickReload()
{
    // With no remembered name there is nothing to reopen, and the call does nothing.
    if (Form_Input && !Form_Input->LastLoaded.empty())
        Form_Input->Reload();
}

void TForm_Main::GUI_ClickInput()
{
    // The click has already toggled the button, so its state tells what the window should become,
    // not what it was.
    if (Btn_InputSource->isChecked())
        Form_Input->show();
    else
        Form_Input->hide();
}

void TForm_Main::GUI_ClickPalette()
{
    if (Btn_ShowPalette->isChecked())
        Form_Palette->show();
    else
        Form_Palette->hide();
}

}  // namespace tilmo
