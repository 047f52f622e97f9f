/*
 * Routes Qt's event delivery through Guarded: an exception thrown by a handler ends in the error
 * box, and notify then returns false.
 */
#include "platform/gui/Guard.h"

namespace plat {

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace plat
