#pragma once
// The key codes the windows' key handlers work with, and the main window's
// key tables. Handlers take virtual-key codes (the numbering the key
// tables below use), in which the numeric pad and the navigation block have
// codes of their own: Qt tells them apart by the keypad modifier, and
// KeyCodeOf folds that into the code.
#include <QString>
#include <QtCore/qnamespace.h>
#include <cstdint>
#include <optional>

#include "viewer/formats/Types.h"

namespace tilmo {

namespace vk {
constexpr int Back = 8, Tab = 9, Clear = 12, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
              Prior = 33, Next = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45,
              Delete = 46, Numpad0 = 96, Numpad1 = 97, Numpad9 = 105, Multiply = 106, Add = 107, Subtract = 109,
              Decimal = 110, Divide = 111, F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F24 = 135, NumLock = 144,
              OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190;
// Any key without a code of its own: never 0, since 0 means "consumed".
constexpr int Other = 255;
}  // namespace vk

// The virtual-key code of a Qt key event: keypad digits and signs are the
// numeric-pad codes, the keypad's navigation keys (NumLock off) keep the
// navigation codes.
int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);

// A key event as Qt delivers it: the key, whether it carries the keypad
// modifier, and its text.
struct TQtKey {
    int Key = 0;
    bool Keypad = false;
    QString Text;
};
// The Qt key for a virtual-key code (for a handler that turned one key into
// another); nullopt for a code without one.
std::optional<TQtKey> QtKeyOf(int keyCode);

// The numeric pad delivers digits whatever the NumLock state: a navigation
// key of the keypad becomes the digit (or the decimal point) printed on it,
// unless the NumLock key is being held down at that moment. Modifiers,
// Alt included, do not matter. nullopt: no translation.
std::optional<TQtKey> NumpadDigitFor(int qtKey, Qt::KeyboardModifiers modifiers, bool numLockHeld);

// The hot keys of every window.
enum class THotKey { None, Close, SaveOutput, ToggleInput, Reload };
THotKey HotKeyOf(int keyCode);

// Palette move of numeric-pad 1..9: (dx, dy) of the key table, each delta
// its sign times 64 with Ctrl, (0, 0) with Shift. Only for Numpad1..Numpad9.
TPoint NumpadPaletteDelta(int keyCode, bool ctrl, bool shift);

// Rectangle move of an arrow key: -1/+1 on one axis, its sign times 64
// with Ctrl. Only for Left..Down.
TPoint ArrowDelta(int keyCode, bool ctrl);

// The offset a key asks for, from the current offset o; the offset field
// clamps it. End asks for the bound (the last full VRAM window).
int64_t OffsetForKey(int keyCode, int64_t offset, int64_t bound);

}  // namespace tilmo
