#include "viewer/ui/KeyRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <memory>

#include "platform/gui/Guard.h"
#include "viewer/core/KeyTables.h"
#include "viewer/ui/input_window/UForm_Input.h"
#include "viewer/ui/main_window/UForm_Main.h"
#include "viewer/ui/palette_window/UForm_Palette.h"

namespace tilmo {

namespace {
bool g_numLockHeld = false;
TKeyRouter* g_router = nullptr;
}  // namespace

bool TKeyRouter::NumLockKeyHeld() { return g_numLockHeld; }

void InstallKeyRouter()
{
    if (g_router || !qApp)
        return;
    g_router = new TKeyRouter;
    g_router->setParent(qApp);
    qApp->installEventFilter(g_router);
}

bool TKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationActivate:
        if (watched == qApp && Form_Main)
            plat::Guarded([] { Form_Main->GUI_ActivateApp(); });
        return false;
    case QEvent::ApplicationDeactivate:
        g_numLockHeld = false;  // its release goes to another program
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel: break;
    default: return false;
    }
    // Key and wheel events reach a window first and then its widget: they
    // are routed once, at the widget.
    if (!Form_Main || !watched->isWidgetType() || std::find(routed_.begin(), routed_.end(), event) != routed_.end())
        return false;

    if (event->type() != QEvent::Wheel) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_NumLock && !key->isAutoRepeat())
            g_numLockHeld = event->type() == QEvent::KeyPress;
    }
    bool handled = false;
    plat::Guarded([&] { Form_Main->GUI_MessageApp(watched, event, handled); });
    if (handled) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress)
        return PreviewKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    return false;
}

bool TKeyRouter::PreviewKey(QWidget* receiver, QKeyEvent* event)
{
    QWidget* window = receiver->window();
    if (window != Form_Main && (!Form_Input || window != Form_Input) && (!Form_Palette || window != Form_Palette))
        return false;  // not one of the program's windows: delivered as it is
    const int original = KeyCodeOf(event->key(), event->modifiers());
    int key = original;
    const Qt::KeyboardModifiers shift = event->modifiers();
    bool failed = true;
    plat::Guarded([&] {
        if (window == Form_Main)
            Form_Main->GUI_KeyDownForm(receiver, key, shift);
        else if (window == Form_Input)
            Form_Input->GUI_KeyDownForm(receiver, key, shift);
        else
            Form_Palette->GUI_KeyDownForm(receiver, key, shift);
        failed = false;
    });
    // A handler that failed has had its error shown; its key goes no further.
    if (failed || key == 0) {
        event->accept();
        return true;
    }

    std::unique_ptr<QKeyEvent> copy;
    if (key != original)
        if (const std::optional<TQtKey> q = QtKeyOf(key))
            copy = std::make_unique<QKeyEvent>(event->type(), q->Key,
                                               q->Keypad ? (shift | Qt::KeypadModifier)
                                                         : (shift & ~Qt::KeyboardModifiers(Qt::KeypadModifier)),
                                               q->Text, event->isAutoRepeat(), event->count());
    if (!copy)
        copy.reset(event->clone());

    // The typed characters of the offset field.
    if (Form_Input && receiver == Form_Input->Edit_Offset && copy->text().size() == 1) {
        QChar c = copy->text().front();
        plat::Guarded([&] { Form_Input->GUI_KeyPressOffset(receiver, c); });
        if (c.isNull()) {
            event->accept();
            return true;
        }
    }

    // The control gets the key once; the copy passes the router unchanged,
    // also while Qt hands an unused key on to the control's parents.
    routed_.push_back(copy.get());
    QCoreApplication::sendEvent(receiver, copy.get());
    routed_.erase(std::find(routed_.begin(), routed_.end(), copy.get()));
    event->accept();
    return true;
}

}  // namespace tilmo
