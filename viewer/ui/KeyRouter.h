#pragma once
// Tilmo's one application-wide event filter. Every key and wheel event of
// the program passes it before the widget it is meant for:
//   1. the main window's hook (TForm_Main::GUI_MessageApp): the numeric
//      pad's digits whatever the NumLock state, the hot keys, the wheel to
//      the window under the pointer;
//   2. the key handler of the window the key belongs to (GUI_KeyDownForm
//      of each of the three windows), before the focused control, which
//      gets the key only when that handler leaves it; a handler may also
//      turn it into another key;
//   3. the focused control.
// It also tells the main window when the application becomes active.
#include <QObject>
#include <vector>

class QKeyEvent;
class QWidget;

namespace tilmo {

class TKeyRouter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether the NumLock key is being held down at this moment (its toggle
    // state does not matter). Qt reports no key state, so the router
    // follows the key's own press and release.
    static bool NumLockKeyHeld();

private:
    bool PreviewKey(QWidget* receiver, QKeyEvent* event);
    // Events the router sends on itself, which pass it unchanged.
    std::vector<const QEvent*> routed_;
};

// Installs the router on the application once; later calls do nothing.
void InstallKeyRouter();

}  // namespace tilmo
