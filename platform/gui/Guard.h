#pragma once
// Every event handler runs guarded: an error that escapes it is shown in the
// error box and the program goes on, and no exception crosses Qt's event loop.
#include <QApplication>
#include <exception>

#include "platform/gui/MessageBox.h"

namespace plat {

template <class F> void Guarded(F&& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown error"));
    }
}

// The application object: the last guard, for handlers that Qt calls
// directly (paint, resize, key events).
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) { }
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace plat
