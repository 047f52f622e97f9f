// The main window's selections, pane modes, mouse, zoom and scrolling.
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/Error.h"
#include "platform/gui/Guard.h"
#include "viewer/core/Selection.h"
#include "viewer/ui/Cursors.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/main_window/UForm_Main.h"

namespace tilmo {

namespace {

// The attribute tells the compiler that a failed branch does not come back, so in the mode setters
// below the mode is set on each path that goes on.
[[noreturn]] void AssertionFailure() { throw plat::Error("Assertion failure (UForm_Main)"); }

// Cuts to the int range instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
int ToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Rounds down, not towards zero: -0.5 gives -1, so a point just left of or above the picture stays
// outside it.
QPoint Floor(const QPointF& p) { return {int(std::floor(p.x())), int(std::floor(p.y()))}; }

// A pane's new mode: a drag-scroll of that pane ends, and the mode's
// button is down.
void EnterMode(TForm_Main& form, TImage* pane, QToolButton* button)
{
    // A drag on the other pane goes on undisturbed.
    if (form.DragImage() == pane)
        form.EndDrag();
    if (!button->isChecked())
        button->setChecked(true);
}

// Pointer warping is the nearest thing to confining the pointer that the
// window systems allow; elsewhere (Wayland, offscreen) the clamp of the
// drag position alone keeps the scrolling within its range.
bool CanWarpPointer()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("xcb") || name == QLatin1String("windows");
}

// Mouse events of the video-memory pane's area beside the picture, and the
// page keys that a focused pane would otherwise scroll by.
class TPaneFilter : public QObject {
public:
    // The form is the filter's parent and deletes it, so form_ stays valid for as long as the
    // filter is in use.
    explicit TPaneFilter(TForm_Main* form) : QObject(form), form_(form) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds because CreateMouseHandlers installs the filter on widgets only.
        auto* widget = static_cast<QWidget*>(watched);
        switch (event->type()) {
        // Qt sends a double-click event in place of the second press. Treated as a press, it keeps
        // fast clicks from losing every other one.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Only the viewport's mouse events are taken here; the pictures are watched too, but
            // have handlers of their own.
            if (widget == form_->ScrollBox_Input->viewport()) {
                plat::Guarded([&] { form_->GUI_MouseDownInput(widget, static_cast<QMouseEvent*>(event)); });
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (widget == form_->ScrollBox_Input->viewport()) {
                plat::Guarded([&] { form_->GUI_MouseMoveInput(widget, static_cast<QMouseEvent*>(event)); });
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (widget == form_->ScrollBox_Input->viewport()) {
                plat::Guarded([&] { form_->GUI_MouseUpImage(widget, static_cast<QMouseEvent*>(event)); });
                return true;
            }
            break;
        case QEvent::KeyPress: {
            // The panes do not scroll by keys; the main window's keys move
            // the offset instead.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (widget == form_->ScrollBox_Input || widget == form_->ScrollBox_Output)
                if (key == Qt::Key_PageUp || key == Qt::Key_PageDown)
                    return true;
            break;
        }
        // Once the grab is lost, the release may never reach the picture, so the drag ends now.
        case QEvent::UngrabMouse:
            if (form_->DragImage())
                form_->EndDrag();
            break;
        default: break;
        }
        return false;
    }

private:
    TForm_Main* form_;
};

}  // namespace

void TForm_Main::CreateMouseHandlers()
{
    // Both the picture and the viewport around it lead to the same input handlers, which tell them
    // apart by the sender.
    Image_Input->OnMouseDown = [this](QMouseEvent* e) { GUI_MouseDownInput(Image_Input, e); };
    Image_Input->OnMouseMove = [this](QMouseEvent* e) { GUI_MouseMoveInput(Image_Input, e); };
    Image_Input->OnMouseUp = [this](QMouseEvent* e) { GUI_MouseUpImage(Image_Input, e); };
    Image_Output->OnMouseDown = [this](QMouseEvent* e) { GUI_MouseDownImage(e); };
    Image_Output->OnMouseMove = [this](QMouseEvent* e) { GUI_MouseMoveImage(e); };
    Image_Output->OnMouseUp = [this](QMouseEvent* e) { GUI_MouseUpImage(Image_Output, e); };
    auto* filter = new TPaneFilter(this);
    // The viewport is watched for the mouse, the scroll boxes for the page keys, and the pictures
    // for a lost grab during a drag.
    for (QObject* o : {static_cast<QObject*>(ScrollBox_Input->viewport()), static_cast<QObject*>(ScrollBox_Input),
                       static_cast<QObject*>(ScrollBox_Output), static_cast<QObject*>(Image_Input),
                       static_cast<QObject*>(Image_Output)})
        o->installEventFilter(filter);
}

// --- the selections

void TForm_Main::MoveOutput(int64_t dx1, int64_t dy1, int64_t dx2, int64_t dy2)
{
    MoveOutputRect(OutPos1, OutPos2, dx1, dy1, dx2, dy2);
}

void TForm_Main::MovePalette(int64_t dx, int64_t dy) { MovePalettePos(PalPos, PalCount, dx, dy, AltDown()); }

void TForm_Main::PickInput(int64_t x, int64_t y, Qt::MouseButtons buttons)
{
    // Left wins when both buttons are down. With neither, as in a plain move over the pane,
    // nothing happens.
    const bool left = buttons.testFlag(Qt::LeftButton);
    if (!left && !buttons.testFlag(Qt::RightButton))
        return;
    // The scroll and zoom modes must not get here; the callers filter them out, and the last
    // branch enforces it.
    if (Btn_Output->isChecked()) {
        PickPair(OutPos1, OutPos2, x, y, left);
    } else if (Btn_Palette->isChecked()) {
        // The end is the last palette entry: a PalPos.x of 32 with 16 entries gives 47.
        TPoint end{PalPos.x + PalCount - 1, PalPos.y};  // dropped: only its clamp matters
        PickPair(PalPos, end, x, y, left);
    } else {
        AssertionFailure();
    }
    // A move by zero puts the picked position through the same rules as a move by key.
    MovePalette(0, 0);
    RefreshAll();
}

// --- pane modes

void TForm_Main::SetInputMode(QToolButton* button)
{
    TInputMode mode;
    QCursor cursor;
    if (button == Btn_Output) {
        mode = TInputMode::imOutput;
        cursor = QCursor(Qt::CrossCursor);
    } else if (button == Btn_Palette) {
        mode = TInputMode::imPalette;
        cursor = QCursor(Qt::CrossCursor);
    } else if (button == Btn_InputScroll) {
        mode = TInputMode::imInputScroll;
        cursor = ScreenCursor(crHand);
    } else if (button == Btn_InputZoom) {
        mode = TInputMode::imInputZoom;
        cursor = ScreenCursor(crZoom);
    } else {
        AssertionFailure();
    }
    // Must come before the cursors are set: it may end a drag, and EndDrag puts back the cursor
    // saved at the drag's start, which would replace the new one.
    EnterMode(*this, Image_Input, button);
    InputMode = mode;
    Image_Input->setCursor(cursor);
    // The area beside the picture reacts to the mouse in the same way, so it shows the same
    // cursor.
    ScrollBox_Input->viewport()->setCursor(cursor);
}

void TForm_Main::SetOutputMode(QToolButton* button)
{
    TOutputMode mode;
    if (button == Btn_OutputScroll)
        mode = TOutputMode::omOutputScroll;
    else if (button == Btn_OutputZoom)
        mode = TOutputMode::omOutputZoom;
    else
        AssertionFailure();
    // As in SetInputMode, this precedes the cursor change because ending a drag restores the old
    // cursor.
    EnterMode(*this, Image_Output, button);
    OutputMode = mode;
    Image_Output->setCursor(ScreenCursor(mode == TOutputMode::omOutputScroll ? crHand : crZoom));
}

void TForm_Main::GUI_ClickInputMode(QToolButton* sender)
{
    SetInputMode(sender);
    // The marks depend on the input mode, so they have to be drawn again. The output mode affects
    // no marks, and its handler does without a redraw.
    RefreshAll();
}

void TForm_Main::GUI_ClickOutputMode(QToolButton* sender) { SetOutputMode(sender); }

// --- zoom

void TForm_Main::ApplyZoom(TImage* image, int exponent)
{
    // A step that is not allowed leaves both the Tag and the size untouched.
    if (!ZoomStepAllowed(image->Tag, exponent))
        return;
    // The exponent is relative: a Tag of 1 becomes 2 with +1 and 0 with -1.
    image->Tag += exponent;
    const plat::TBitmap& pic = image->Picture();
    // The size is worked out from the bitmap, not from the control's current size, so rounding
    // does not build up over several steps.
    image->resize(ToInt(ZoomedSize(pic.Width(), image->Tag)), ToInt(ZoomedSize(pic.Height(), image->Tag)));
    // The pane shows or hides its scroll bars later by itself; the scroll
    // positions that follow a zoom need the new ranges now.
    for (QScrollArea* pane : {ScrollBox_Input, ScrollBox_Output})
        if (pane->widget() == image)
            QCoreApplication::sendPostedEvents(pane, QEvent::MetaCall);
}

void TForm_Main::ZoomAt(TImage* image, int x, int y, int step)
{
    // ApplyZoom would refuse the step silently, and the scrolling below would then move the pane
    // without any zoom. Hence the same test here.
    if (!ZoomStepAllowed(image->Tag, step))
        return;
    // The point is in the control's coordinates before the zoom, so it is converted by this one
    // step and not by the whole Tag.
    const int64_t zx = ZoomedPoint(x, step), zy = ZoomedPoint(y, step);
    ApplyZoom(image, step);
    QScrollArea* pane = image == Image_Input ? ScrollBox_Input : ScrollBox_Output;
    // Scrolls the clicked point towards the middle of the pane. This has to follow ApplyZoom,
    // which brings the scroll ranges up to date.
    pane->horizontalScrollBar()->setValue(ToInt(CentredScroll(zx, pane->viewport()->width())));
    pane->verticalScrollBar()->setValue(ToInt(CentredScroll(zy, pane->viewport()->height())));
    // The bitmaps have not changed, so a full redraw is not needed; only the texts show the zoom.
    UpdateStatusBar();
}

// --- drag-scroll

void TForm_Main::StartDrag(TImage* image, int x, int y)
{
    // Ends an earlier drag first. Otherwise the move cursor would be saved as the one to restore,
    // and the override cursors would pile up.
    EndDrag();
    QScrollArea* pane = image == Image_Input ? ScrollBox_Input : ScrollBox_Output;
    DragCursor = image->cursor();
    image->setCursor(ScreenCursor(crMove));
    // Applies to the whole program, so the cursor stays the same when the pointer leaves the
    // picture during the drag.
    QGuiApplication::setOverrideCursor(ScreenCursor(crMove));
    // Remembers that one override is set, so that EndDrag takes back exactly that one.
    dragOverride_ = true;
    DragStart = {x, y};
    const TDragBounds b = DragBounds(pane->horizontalScrollBar()->value(), pane->verticalScrollBar()->value(), x, y,
                                     image->width(), image->height(), pane->viewport()->width(),
                                     pane->viewport()->height());
    // The bounds are in picture coordinates and are converted to the screen now, at the starting
    // scroll position, since the picture moves under the pointer afterwards. Built from two corner
    // points, the rectangle includes both, as the clamp in DragMove expects.
    dragClip_ = QRect(image->mapToGlobal(QPoint(ToInt(b.Left), ToInt(b.Top))),
                      image->mapToGlobal(QPoint(ToInt(b.Right), ToInt(b.Bottom))));
    dragImage_ = image;
}

void TForm_Main::DragMove(const QPointF& globalPos)
{
    TImage* image = dragImage_;
    QScrollArea* pane = image == Image_Input ? ScrollBox_Input : ScrollBox_Output;
    const QPoint g = Floor(globalPos);
    const QPoint clamped(std::clamp(g.x(), dragClip_.left(), dragClip_.right()),
                         std::clamp(g.y(), dragClip_.top(), dragClip_.bottom()));
    // The pointer is moved only when it has left the rectangle; the clamped position is used for
    // the scrolling in either case.
    if (clamped != g && CanWarpPointer())
        QCursor::setPos(clamped);
    // The point of the picture under the pointer returns to DragStart.
    const QPoint p = image->mapFromGlobal(clamped);
    QScrollBar* h = pane->horizontalScrollBar();
    QScrollBar* v = pane->verticalScrollBar();
    // With DragStart.x at 100, the bar at 50 and the pointer now over 110, the new value is 50 +
    // 100 - 110 = 40. The picture slides 10 to the right, and point 100 is under the pointer
    // again. The sum is taken in 64 bits and cut to int afterwards.
    h->setValue(ToInt(int64_t{h->value()} + DragStart.x() - p.x()));
    v->setValue(ToInt(int64_t{v->value()} + DragStart.y() - p.y()));
}

void TForm_Main::EndDrag()
{
    TImage* image = dragImage_;
    // Without a drag this does nothing, so callers need not test first.
    if (!image)
        return;
    // Cleared before the cursors are restored, so that a further call in the meantime finds no
    // drag and returns.
    dragImage_ = nullptr;
    image->setCursor(DragCursor);
    (image == Image_Input ? ScrollBox_Input : ScrollBox_Output)->viewport()->setCursor(Qt::ArrowCursor);
    if (dragOverride_) {
        dragOverride_ = false;
        QGuiApplication::restoreOverrideCursor();
    }
}

void TForm_Main::changeEvent(QEvent* event)
{
    // A drag that loses its window (another window or program activated)
    // would never see its release.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        EndDrag();
    QWidget::changeEvent(event);
}

// --- mouse on the two panes

void TForm_Main::GUI_MouseDownInput(QWidget* sender, QMouseEvent* event)
{
    // During a drag on either pane, further presses are ignored.
    if (dragImage_)
        return;
    Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return;
    // In palette mode the right button does not pick but counts as the middle one, and so changes
    // the mode.
    if (InputMode == TInputMode::imPalette && button == Qt::RightButton)
        button = Qt::MiddleButton;
    QPoint p = Floor(event->position());
    // The viewport reports positions within its visible part. Adding the scroll values gives
    // picture coordinates: 30 in a pane scrolled by 200 is 230.
    if (sender != Image_Input)
        p += QPoint(ScrollBox_Input->horizontalScrollBar()->value(), ScrollBox_Input->verticalScrollBar()->value());
    const int t = Image_Input->Tag;

    if (button == Qt::MiddleButton) {
        const int mode = static_cast<int>(InputMode);
        if (mode > 3)
            AssertionFailure();
        // The order must match the values of TInputMode, because the current mode is the index.
        QToolButton* const modes[4] = {Btn_Output, Btn_Palette, Btn_InputScroll, Btn_InputZoom};
        const bool back = event->modifiers().testFlag(Qt::ShiftModifier);
        // Adding 3 modulo 4 is one step back without going negative: 0 becomes 3 with Shift, and 3
        // becomes 0 without it.
        SetInputMode(modes[(mode + (back ? 3 : 1)) % 4]);
        RefreshAll();
        return;
    }
    const bool left = button == Qt::LeftButton;
    switch (InputMode) {
    case TInputMode::imOutput:
    case TInputMode::imPalette:
        // PictureCoord takes the zoom out of the position, which leaves a VRAM column and row that
        // may lie off the grid.
        PickInput(PictureCoord(p.x(), t), PictureCoord(p.y(), t), event->buttons() | button);
        break;
    case TInputMode::imInputScroll:
        // Left starts a drag; right goes on to the zoom mode, where left zooms in and right zooms
        // out.
        if (left) {
            StartDrag(Image_Input, p.x(), p.y());
        } else {
            SetInputMode(Btn_InputZoom);
            RefreshAll();
        }
        break;
    case TInputMode::imInputZoom: ZoomAt(Image_Input, p.x(), p.y(), left ? +1 : -1); break;
    }
}

void TForm_Main::GUI_MouseMoveInput(QWidget* sender, QMouseEvent* event)
{
    // While the input pane is being dragged, moves only scroll and never pick.
    if (dragImage_ == Image_Input) {
        if (event->buttons() == Qt::NoButton)
            EndDrag();  // the release went elsewhere
        else
            DragMove(event->globalPosition());
        return;
    }
    // PickInput raises an error in the scroll and zoom modes, so moves in those modes stop here.
    if (InputMode != TInputMode::imOutput && InputMode != TInputMode::imPalette)
        return;
    QPoint p = Floor(event->position());
    if (sender != Image_Input)
        p += QPoint(ScrollBox_Input->horizontalScrollBar()->value(), ScrollBox_Input->verticalScrollBar()->value());
    const int t = Image_Input->Tag;
    // A move event names no single button, so the buttons held down decide; with none held,
    // PickInput returns at once.
    PickInput(PictureCoord(p.x(), t), PictureCoord(p.y(), t), event->buttons());
}

void TForm_Main::GUI_MouseUpImage(QWidget* sender, QMouseEvent* /*event*/)
{
    // A drag of the input pane can end on the picture or on the area around it, but a release on
    // the other pane does not end it.
    const bool inputPane = sender == Image_Input || sender == ScrollBox_Input->viewport();
    if ((dragImage_ == Image_Input && inputPane) || (dragImage_ == Image_Output && sender == Image_Output))
        EndDrag();
}

void TForm_Main::GUI_MouseDownImage(QMouseEvent* event)
{
    if (dragImage_)
        return;
    const Qt::MouseButton button = event->button();
    // No scroll values are added here, because this handler is wired to the output picture alone.
    const QPoint p = Floor(event->position());
    if (button == Qt::MiddleButton) {
        // There are just two output modes, so the middle button switches between them and Shift
        // plays no part.
        SetOutputMode(OutputMode == TOutputMode::omOutputScroll ? Btn_OutputZoom : Btn_OutputScroll);
        return;
    }
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const bool left = button == Qt::LeftButton;
    if (OutputMode == TOutputMode::omOutputScroll) {
        if (left)
            StartDrag(Image_Output, p.x(), p.y());
        else
            SetOutputMode(Btn_OutputZoom);
    } else {
        ZoomAt(Image_Output, p.x(), p.y(), left ? +1 : -1);
    }
}

void TForm_Main::GUI_MouseMoveImage(QMouseEvent* event)
{
    // The output pane has nothing to pick, so moves matter only while it is being dragged.
    if (dragImage_ != Image_Output)
        return;
    // No button is down any more, so the release was missed and the drag ends here.
    if (event->buttons() == Qt::NoButton)
        EndDrag();
    else
        DragMove(event->globalPosition());
}

// --- wheel

void TForm_Main::GUI_MouseWheelForm(QWheelEvent* event, QWidget* underPointer, bool& Handled)
{
    QScrollArea* pane = nullptr;
    // The widget under the pointer is usually the picture, the viewport or a scroll bar, so the
    // panes are also checked as its ancestors.
    for (QScrollArea* p : {ScrollBox_Input, ScrollBox_Output})
        if (underPointer && (underPointer == p || p->isAncestorOf(underPointer)))
            pane = p;
    const int delta = event->angleDelta().y();
    // A sideways wheel is no wheel message of the panes: left to Qt.
    if (!pane || delta == 0)
        return;
    // Set even if the bar is already at its end, so that the wheel does not go on to another
    // widget.
    Handled = true;
    QScrollBar* bar = event->modifiers().testFlag(Qt::ShiftModifier) ? pane->horizontalScrollBar()
                                                                     : pane->verticalScrollBar();
    // The sum is taken in 64 bits and cut to int; the bar then keeps it within its own range.
    bar->setValue(ToInt(int64_t{bar->value()} + WheelScrollStep(delta)));
}

}  // namespace tilmo
