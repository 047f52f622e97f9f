#pragma once
// Modal message boxes in plain text (file names and file contents reach
// them), behind a host that tests can replace to answer them.
#include <QString>

class QWidget;

namespace plat {

enum class MsgType { Warning, Error, Information, Confirmation, Custom };

// Buttons, as a set; results are the pressed button's code.
enum MsgButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
enum MsgResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

class MessageBoxHost {
public:
    virtual ~MessageBoxHost() = default;
    virtual int Show(const QString& text, MsgType type, unsigned buttons) = 0;
};

// Installs a host (tests); null brings back the real boxes. Returns the
// previous host.
MessageBoxHost* SetMessageBoxHost(MessageBoxHost* host);

// The modal box itself; counts as a modal dialog while it is open.
int MessageDlg(const QString& text, MsgType type, unsigned buttons);
// The box for an error that escaped an event handler.
void ShowException(const QString& message);

// True while one of the program's modal dialogs or message boxes is open.
bool ModalDialogOpen();

// Marks a modal dialog of the program as open for its lifetime.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

}  // namespace plat
