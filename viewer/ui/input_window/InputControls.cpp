/*
 * Lets a handler see each key press before the Qt control does. HandleKey runs the handler and
 * decides between three outcomes: the key is swallowed, a different key is sent to the control, or
 * the caller passes the original event on. Both controls share it and differ only in the base
 * class they hand over.
 */
#include "viewer/ui/input_window/InputControls.h"

#include <QKeyEvent>
#include <optional>

#include "platform/gui/Guard.h"
#include "viewer/core/KeyTables.h"

namespace tilmo {

namespace {
// Runs the handler; true when the key was consumed. A changed key is sent
// on as that key through pass.
template <class Pass> bool HandleKey(const TKeyHandler& handler, QKeyEvent* event, Pass pass)
{
    if (!handler)
        return false;
    const int original = KeyCodeOf(event->key(), event->modifiers());
    int key = original;
    // Cleared only after the handler has returned, so a handler that throws counts as having
    // consumed the key.
    bool failed = true;
    plat::Guarded([&] {
        handler(key, event->modifiers());
        failed = false;
    });
    if (failed || key == 0) {
        event->accept();
        return true;
    }
    if (key != original)
        if (const std::optional<TQtKey> q = QtKeyOf(key)) {
            // The keypad flag has to describe the new key, so the old one is removed first. A code
            // without a Qt key skips this block and the original event goes to the control.
            Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
            if (q->Keypad)
                mods |= Qt::KeypadModifier;
            QKeyEvent copy(event->type(), q->Key, mods, q->Text, event->isAutoRepeat(), event->count());
            pass(&copy);
            event->setAccepted(copy.isAccepted());
            return true;
        }
    return false;
}
}  // namespace

TListView::TListView(QWidget* parent) : QTreeWidget(parent) { }

int TListView::ItemIndex() const
{
    const QList<QTreeWidgetItem*> sel = selectedItems();
    // Only the first selected item counts.
    return sel.isEmpty() ? -1 : indexOfTopLevelItem(sel.front());
}

void TListView::FocusRow(QTreeWidgetItem* item)
{
    if (!item)
        return;
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

void TListView::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(OnKeyDown, event, [this](QKeyEvent* e) { QTreeWidget::keyPressEvent(e); }))
        QTreeWidget::keyPressEvent(event);
}

void TListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (OnDblClick)
        plat::Guarded([this] { OnDblClick(); });
}

void TKeyEdit::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(OnKeyDown, event, [this](QKeyEvent* e) { QLineEdit::keyPressEvent(e); }))
        QLineEdit::keyPressEvent(event);
}

}  // namespace tilmo
