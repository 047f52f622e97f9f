// The main window's keys, the hot keys of every window, the application's
// hook and the two save buttons.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QWheelEvent>

#include "platform/gui/MessageBox.h"
#include "viewer/core/KeyTables.h"
#include "viewer/core/Render.h"
#include "viewer/ui/KeyRouter.h"
#include "viewer/ui/TImage.h"
#include "viewer/ui/WindowHelpers.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

namespace tilmo {

// Tries the key in turn as Alt+F4, as a numpad move of the palette, as an arrow move of the output
// rectangle and last as an offset key. The first three set Key to 0 and so consume it; the offset
// branch leaves Key as it was.
void TForm_Main::GUI_KeyDownForm(QObject* /*Sender*/, int& Key, Qt::KeyboardModifiers Shift)
{
    const bool ctrl = Shift.testFlag(Qt::ControlModifier);
    const bool shift = Shift.testFlag(Qt::ShiftModifier);
    if (Key == vk::F4 && Shift.testFlag(Qt::AltModifier)) {
        Key = 0;
        // A running drag holds an application-wide cursor, which has to be given back before the
        // window closes.
        EndDrag();
        close();
        return;
    }
    // The range test relies on consecutive key codes, here and for the arrows, where Up and Right
    // lie between Left and Down.
    if (Key >= vk::Numpad1 && Key <= vk::Numpad9) {
        const TPoint d = NumpadPaletteDelta(Key, ctrl, shift);
        MovePalette(d.x, d.y);
        // MovePalette and MoveOutput change only the stored positions; without this call the
        // screen would keep showing the old ones.
        RefreshAll();
        Key = 0;
        return;
    }
    if (Key >= vk::Left && Key <= vk::Down) {
        const TPoint d = ArrowDelta(Key, ctrl);
        // With Shift the step goes to the second corner, otherwise to the first; MoveOutputRect
        // settles what that means for the rectangle.
        if (shift)
            MoveOutput(0, 0, d.x, d.y);
        else
            MoveOutput(d.x, d.y, 0, 0);
        RefreshAll();
        Key = 0;
        return;
    }
    if (Key != 0 && Form_Input) {
        // The offset field clamps, applies and redraws; its text returns to
        // the offset in decimal also for keys that move nothing.
        const int64_t bound = OffsetBound(CurrentInput ? CurrentInput->Size() : 0);
        // The bound comes from the size of the loaded input, or from 0 when there is none.
        const int64_t offset = OffsetForKey(Key, Form_Input->CurOffset, bound);
        Form_Input->Edit_Offset->setText(QString::number(offset));
    }
}

void TForm_Main::HandleHotKey(QObject* receiver, QKeyEvent* event, bool& Handled)
{
    // Alt turns these keys into system keys, which are no hot keys. No hot
    // key acts while a dialog, a message box or a popup menu is open.
    if (event->modifiers().testFlag(Qt::AltModifier))
        return;
    const THotKey hot = HotKeyOf(KeyCodeOf(event->key(), event->modifiers()));
    if (hot == THotKey::None)
        return;
    if (plat::ModalDialogOpen() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    // The returns above leave Handled false, so the key goes on to its receiver. From here on it
    // is consumed, even if Close then finds none of the three windows to act on.
    Handled = true;
    EndDrag();  // the hot key may open a dialog, which the release never reaches
    switch (hot) {
    case THotKey::Close: {
        // Key events can also be addressed to objects that are not widgets; the active window then
        // takes the receiver's place.
        QWidget* active = receiver->isWidgetType() ? static_cast<QWidget*>(receiver)->window() : nullptr;
        if (!active)
            active = QApplication::activeWindow();
        // Only the main, input and palette windows are closed by this key.
        if (active != this && active != Form_Input && active != Form_Palette)
            return;
        active->close();
        // After a tool window closes, the main window becomes active again so that the keys keep
        // working. When the main window itself was closed, the program is already quitting.
        if (active != this)
            activateWindow();
        break;
    }
    // Clicking the button, rather than calling its handler, gives the hot key the same path as the
    // mouse.
    case THotKey::SaveOutput: Btn_SaveOutput->click(); break;
    case THotKey::ToggleInput: ToggleToolButton(Btn_InputSource); break;
    case THotKey::Reload: Btn_Reload->click(); break;
    case THotKey::None: break;
    }
}

void TForm_Main::GUI_MessageApp(QObject* receiver, QEvent* event, bool& Handled)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The hook sees every event, so the translated one passes through here again.
        // NumpadDigitFor must give no digit for it, or the resending would never end.
        if (const std::optional<TQtKey> digit = NumpadDigitFor(key->key(), key->modifiers(),
                                                               TKeyRouter::NumLockKeyHeld())) {
            // Only the key and its text change. The type is kept, so a press and its release are
            // both translated and stay a pair.
            QKeyEvent translated(key->type(), digit->Key, key->modifiers(), key->nativeScanCode(),
                                 key->nativeVirtualKey(), key->nativeModifiers(), digit->Text, key->isAutoRepeat(),
                                 key->count());
            QCoreApplication::sendEvent(receiver, &translated);
            Handled = true;
            return;
        }
        // Hot keys act on the press alone; acting on the release too would run each of them twice.
        if (event->type() == QEvent::KeyPress)
            HandleHotKey(receiver, key, Handled);
        return;
    }
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint global = wheel->globalPosition().toPoint();
        // The wheel belongs to the widget under the pointer, whichever one has the focus. Over no
        // widget of the program, the event is left as it is.
        QWidget* under = QApplication::widgetAt(global);
        if (!under)
            return;
        // The two panes get the first chance. A wheel they leave unhandled, such as a sideways
        // one, continues below.
        if (under->window() == this) {
            GUI_MouseWheelForm(wheel, under, Handled);
            if (Handled)
                return;
        }
        // Qt hands an unused wheel on to the parents: that is no redirection.
        auto* widget = static_cast<QWidget*>(receiver);
        // This test also ends the redirection: the event sent below has the widget under the
        // pointer as its receiver and so returns here.
        if (under == widget || widget->isAncestorOf(under))
            return;
        // The local position is converted for the new receiver; everything else is copied from the
        // original event.
        QWheelEvent redirected(under->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                               wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                               wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
        QCoreApplication::sendEvent(under, &redirected);
        Handled = true;
    }
}

void TForm_Main::GUI_ActivateApp()
{
    // Gives the focus back to the widget the active window remembers, or to the window itself, so
    // that keys have a receiver. With no active window there is nothing to do.
    QWidget* active = QApplication::activeWindow();
    if (!active)
        return;
    if (QWidget* focus = active->focusWidget())
        focus->setFocus(Qt::ActiveWindowFocusReason);
    else
        active->setFocus(Qt::ActiveWindowFocusReason);
}

void TForm_Main::GUI_ClickSaveInput() { SaveImage(Image_Input, DialogSave_Input); }

void TForm_Main::GUI_ClickSaveOutput() { SaveImage(Image_Output, DialogSave_Output); }

}  // namespace tilmo
