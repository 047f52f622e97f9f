#pragma once
// Window helpers shared by Tilmo's three windows: message boxes, the one
// routine through which every file dialog runs, the folder chooser, and
// three small control routines. The dialogs run through plat's file-dialog
// host, which tests answer (plat::SetFileDialogHost).
#include <QPoint>
#include <QString>
#include <cstdint>
#include <string>

#include "platform/gui/MessageBox.h"
#include "viewer/core/FileDialog.h"

class QAbstractButton;
class QLineEdit;

namespace tilmo {

// The platform's modal message box; returns the pressed button's result
// (plat::mrOk for OK). The help context is kept for the callers' sake and
// has no effect.
uint16_t ShowMessageBox(const QString& text, plat::MsgType type, unsigned buttons, int32_t helpContext = 0);
// An error or warning box with one OK button; returns once it is pressed.
void ErrorBox(const QString& text);
void WarningBox(const QString& text);

// Runs a file dialog under the program's rules: a save dialog never asks
// before overwriting (OverwritePrompt stays cleared); a start folder that
// does not exist becomes the home folder; the focus goes back to the window
// that was active. On confirm LastFileName := the full path, InitialDir :=
// its folder (trailing "/"), FileName := the bare name, FilterIndex := the
// chosen filter; on cancel nothing changes. True when the user confirmed.
bool RunFileDialog(TFileDialog& dialog);

// The folder chooser, centred on centre, starting at path when it names an
// existing folder (otherwise path is emptied first). The program's windows
// are disabled while it is open. True and the chosen folder in path on OK.
bool BrowseForFolder(const QString& title, std::string& path, QPoint centre);

// An empty field takes its parent's background colour; a field with text
// the window colour.
void ColorEditByContent(QLineEdit* edit);

// Inverts the button's checked state, then runs its clicked handlers once
// (without the second inversion that QAbstractButton::click() would make).
void ToggleToolButton(QAbstractButton* button);

// True while an Alt key is held at this moment.
bool AltDown();

}  // namespace tilmo
