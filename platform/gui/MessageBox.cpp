/*
 * Shows a modal message box, through the installed host if there is one and otherwise as a real
 * QMessageBox, and returns the answer as an mr code. MessageDlg is the common way in: it holds a
 * ModalScope around the call, so ModalDialogOpen is true even while a host answers without a
 * window. The host pointer and the depth are plain globals without a lock, so calls belong on one
 * thread.
 */
#include "platform/gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace plat {

namespace {
MessageBoxHost* g_host = nullptr;
// A count and not a flag, because boxes can nest: closing the inner one must leave the outer one
// marked as open.
int g_modalDepth = 0;

int ShowReal(const QString& text, MsgType type, unsigned buttons)
{
    QMessageBox box;
    // Left to its default, Qt guesses the format and would render text that looks like HTML.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (type) {
    case MsgType::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("Warning"));
        break;
    case MsgType::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("Error"));
        break;
    case MsgType::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Information"));
        break;
    case MsgType::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Confirm"));
        break;
    case MsgType::Custom: box.setWindowTitle(QApplication::applicationName()); break;
    }
    struct Map {
        MsgButton b;
        QMessageBox::StandardButton q;
        int r;
    };
    static const Map map[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},
        {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
    };
    QMessageBox::StandardButtons set;
    for (const Map& m : map)
        if (buttons & m.b)
            set |= m.q;
    // A set with no known button still gets OK, and pressing it returns mrOk although mbOK was not
    // asked for.
    if (!set)
        set = QMessageBox::Ok;
    box.setStandardButtons(set);
    const int pressed = box.exec();
    for (const Map& m : map)
        if (pressed == m.q)
            return m.r;
    // Reached when exec gives a code outside the table; it counts as Cancel only if the caller
    // offered Cancel.
    return (buttons & mbCancel) ? mrCancel : mrNone;
}
}  // namespace

MessageBoxHost* SetMessageBoxHost(MessageBoxHost* host)
{
    MessageBoxHost* old = g_host;
    g_host = host;
    return old;
}

int MessageDlg(const QString& text, MsgType type, unsigned buttons)
{
    ModalScope modal;
    return g_host ? g_host->Show(text, type, buttons) : ShowReal(text, type, buttons);
}

void ShowException(const QString& message) { MessageDlg(message, MsgType::Error, mbOK); }

bool ModalDialogOpen() { return g_modalDepth > 0 || QApplication::activeModalWidget() != nullptr; }

ModalScope::ModalScope() { ++g_modalDepth; }
ModalScope::~ModalScope() { --g_modalDepth; }

}  // namespace plat
