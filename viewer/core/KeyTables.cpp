/*
 * Translates between Qt keys and the vk codes used by the windows, and turns those codes into
 * actions. KeyCodeOf goes from Qt to a code, and QtKeyOf goes back for a smaller set of keys.
 * HotKeyOf, NumpadPaletteDelta, ArrowDelta and OffsetForKey then take such a code and return a
 * command, a movement or a new offset. The functions keep no state, so they can be called in any
 * order.
 */
#include "viewer/core/KeyTables.h"

#include <array>
#include <utility>

namespace tilmo {

namespace {
// QtKeyOf uses only Nav, as a list of navigation keys; NumpadDigitFor maps Nav to Digit and Text.
struct TNavDigit {
    int Nav;
    int Digit;
    char Text;
};
// The numeric pad's keys with NumLock off, and the digit printed on each.
constexpr std::array<TNavDigit, 11> kNumpadNav{{
    {Qt::Key_Clear, Qt::Key_5, '5'},
    {Qt::Key_PageUp, Qt::Key_9, '9'},
    {Qt::Key_PageDown, Qt::Key_3, '3'},
    {Qt::Key_End, Qt::Key_1, '1'},
    {Qt::Key_Home, Qt::Key_7, '7'},
    {Qt::Key_Left, Qt::Key_4, '4'},
    {Qt::Key_Up, Qt::Key_8, '8'},
    {Qt::Key_Right, Qt::Key_6, '6'},
    {Qt::Key_Down, Qt::Key_2, '2'},
    {Qt::Key_Insert, Qt::Key_0, '0'},
    {Qt::Key_Delete, Qt::Key_Period, '.'},
}};

// Returns 0 for other keys, which lets KeyCodeOf use the result directly as a condition.
int NavigationCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Clear: return vk::Clear;
    case Qt::Key_PageUp: return vk::Prior;
    case Qt::Key_PageDown: return vk::Next;
    case Qt::Key_End: return vk::End;
    case Qt::Key_Home: return vk::Home;
    case Qt::Key_Left: return vk::Left;
    case Qt::Key_Up: return vk::Up;
    case Qt::Key_Right: return vk::Right;
    case Qt::Key_Down: return vk::Down;
    case Qt::Key_Insert: return vk::Insert;
    case Qt::Key_Delete: return vk::Delete;
    default: return 0;
    }
}
}  // namespace

int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // The pad is tested first because Qt gives its digits the same key values as the top row; only
    // the modifier tells them apart. Key_5 becomes vk::Numpad0 + 5 with it and '5' without.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return vk::Numpad0 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Plus: return vk::Add;
        case Qt::Key_Minus: return vk::Subtract;
        case Qt::Key_Asterisk: return vk::Multiply;
        case Qt::Key_Slash: return vk::Divide;
        case Qt::Key_Period:
        // Some keyboard layouts print a comma on the pad's decimal key, so both count as Decimal.
        case Qt::Key_Comma: return vk::Decimal;
        case Qt::Key_Enter: return vk::Return;
        // Pad keys not handled here go on to the general tests, so Home on the pad with NumLock
        // off still gives vk::Home.
        default: break;
        }
    }
    if (const int nav = NavigationCode(qtKey))
        return nav;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return vk::F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return vk::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab.
    case Qt::Key_Backtab: return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vk::Return;
    case Qt::Key_Shift: return vk::Shift;
    case Qt::Key_Control: return vk::Control;
    case Qt::Key_Alt: return vk::Menu;
    case Qt::Key_Escape: return vk::Escape;
    case Qt::Key_Space: return vk::Space;
    case Qt::Key_NumLock: return vk::NumLock;
    case Qt::Key_Plus: return vk::OemPlus;
    case Qt::Key_Comma: return vk::OemComma;
    case Qt::Key_Minus: return vk::OemMinus;
    case Qt::Key_Period: return vk::OemPeriod;
    default: return vk::Other;
    }
}

// Covers pad digits, a few pad operators, Return, Escape, navigation keys and F1 to F24. Other
// codes, such as letters and top-row digits, give nullopt, so callers must test the result.
std::optional<TQtKey> QtKeyOf(int keyCode)
{
    if (keyCode >= vk::Numpad0 && keyCode <= vk::Numpad9)
        return TQtKey{Qt::Key_0 + (keyCode - vk::Numpad0), true, QString(QChar('0' + (keyCode - vk::Numpad0)))};
    switch (keyCode) {
    case vk::Add: return TQtKey{Qt::Key_Plus, true, QStringLiteral("+")};
    case vk::Subtract: return TQtKey{Qt::Key_Minus, true, QStringLiteral("-")};
    case vk::Decimal: return TQtKey{Qt::Key_Period, true, QStringLiteral(".")};
    case vk::Return: return TQtKey{Qt::Key_Return, false, QStringLiteral("\r")};
    case vk::Escape: return TQtKey{Qt::Key_Escape, false, QString(QChar(27))};
    default: break;
    }
    // Searches by translating each row forward with NavigationCode, so the two directions cannot
    // disagree. The key comes back without the pad flag and without text.
    for (const TNavDigit& n : kNumpadNav)
        if (NavigationCode(n.Nav) == keyCode)
            return TQtKey{n.Nav, false, QString()};
    if (keyCode >= vk::F1 && keyCode <= vk::F24)
        return TQtKey{Qt::Key_F1 + (keyCode - vk::F1), false, QString()};
    return std::nullopt;
}

// Gives the digit for a pad key that arrived as navigation: End with the keypad modifier becomes
// Key_1 with text "1".
std::optional<TQtKey> NumpadDigitFor(int qtKey, Qt::KeyboardModifiers modifiers, bool numLockHeld)
{
    // Without the modifier test, the separate Home, End and arrow keys would turn into digits too.
    if (numLockHeld || !modifiers.testFlag(Qt::KeypadModifier))
        return std::nullopt;
    for (const TNavDigit& n : kNumpadNav)
        if (n.Nav == qtKey)
            return TQtKey{n.Digit, true, QString(QChar(n.Text))};
    return std::nullopt;
}

THotKey HotKeyOf(int keyCode)
{
    switch (keyCode) {
    case vk::Escape: return THotKey::Close;
    case vk::F2: return THotKey::SaveOutput;
    case vk::F3: return THotKey::ToggleInput;
    case vk::F5: return THotKey::Reload;
    default: return THotKey::None;
    }
}

TPoint NumpadPaletteDelta(int keyCode, bool ctrl, bool shift)
{
    // Rows of the numeric pad, 7 8 9 / 4 5 6 / 1 2 3; 5 moves down like 2.
    static constexpr std::array<TPoint, 9> kDelta{{
        {-16, +1},
        {0, +1},
        {+16, +1},  // 1 2 3
        {-16, 0},
        {0, +1},
        {+16, 0},  // 4 5 6
        {-16, -1},
        {0, -1},
        {+16, -1},  // 7 8 9
    }};
    // Numpad0 lies below the range and gives no movement, and the check also keeps the table index
    // within 0..8.
    if (shift || keyCode < vk::Numpad1 || keyCode > vk::Numpad9)
        return {0, 0};
    TPoint d = kDelta[static_cast<size_t>(keyCode - vk::Numpad1)];
    // Ctrl keeps only the direction and moves 64 on each axis in use: Numpad9 changes from {16,
    // -1} to {64, -64}, and Numpad8 from {0, -1} to {0, -64}.
    if (ctrl)
        d = {d.x > 0 ? 64 : d.x < 0 ? -64 : 0, d.y > 0 ? 64 : d.y < 0 ? -64 : 0};
    return d;
}

TPoint ArrowDelta(int keyCode, bool ctrl)
{
    const int step = ctrl ? 64 : 1;
    switch (keyCode) {
    case vk::Left: return {-step, 0};
    case vk::Right: return {step, 0};
    case vk::Up: return {0, -step};
    case vk::Down: return {0, step};
    default: return {0, 0};
    }
}

// The result is not limited to 0..bound: Prior at offset 0 gives -kVramBytes. Only End uses bound,
// and an unrelated key returns the offset unchanged.
int64_t OffsetForKey(int keyCode, int64_t offset, int64_t bound)
{
    switch (keyCode) {
    case vk::Home: return 0;
    case vk::End: return bound;
    case vk::Prior: return offset - kVramBytes;
    case vk::Next: return offset + kVramBytes;
    case vk::Add: return offset + 2;
    case vk::Subtract: return offset - 2;
    default: return offset;
    }
}

}  // namespace tilmo
