#pragma once
// The four screen cursors of the program, drawn in code.
#include <QCursor>

namespace tilmo {

enum TScreenCursor { crHand = 1, crMove = 2, crPick = 3, crZoom = 4 };

void RegisterCursors();
// The cursor registered under a number 1..4 (an arrow for any other).
QCursor ScreenCursor(int number);

}  // namespace tilmo
