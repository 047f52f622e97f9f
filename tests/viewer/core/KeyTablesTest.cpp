// Key codes of Qt's key events, the numeric pad's digits and the main
// window's key tables.
#include <gtest/gtest.h>

#include "viewer/core/KeyTables.h"

using namespace tilmo;

namespace {

// Qt reports the pad's 8 and the main keyboard's 8 as the same Qt::Key_8, so this modifier is what
// tells the two apart.
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

TEST(KeyCodeOf, KeypadAndNavigationBlockStayApart)
{
    // A pad digit's code is 96 plus the digit, so 8 gives 104, while the main keyboard's 8 keeps
    // its ASCII code, 56.
    EXPECT_EQ(KeyCodeOf(Qt::Key_8, kPad), 104);
    EXPECT_EQ(KeyCodeOf(Qt::Key_0, kPad), 96);
    EXPECT_EQ(KeyCodeOf(Qt::Key_8, {}), '8');
    EXPECT_EQ(KeyCodeOf(Qt::Key_Plus, kPad), vk::Add);
    EXPECT_EQ(KeyCodeOf(Qt::Key_Minus, kPad), vk::Subtract);
    EXPECT_EQ(KeyCodeOf(Qt::Key_Plus, {}), vk::OemPlus);  // the main keyboard's + moves no offset
    EXPECT_EQ(KeyCodeOf(Qt::Key_Period, kPad), vk::Decimal);
    // The keypad's navigation keys (NumLock off, or held) are the navigation codes.
    EXPECT_EQ(KeyCodeOf(Qt::Key_Up, kPad), vk::Up);
    EXPECT_EQ(KeyCodeOf(Qt::Key_Up, {}), vk::Up);
    EXPECT_EQ(KeyCodeOf(Qt::Key_PageDown, Qt::ShiftModifier), vk::Next);
    EXPECT_EQ(KeyCodeOf(Qt::Key_Escape, {}), 27);
    // Function keys count up from F1 at 112, which makes F2 113 and F4 115; holding Alt does not
    // change the code.
    EXPECT_EQ(KeyCodeOf(Qt::Key_F2, {}), 113);
    EXPECT_EQ(KeyCodeOf(Qt::Key_F4, Qt::AltModifier), 115);
    EXPECT_EQ(KeyCodeOf(Qt::Key_A, {}), 'A');
    EXPECT_EQ(KeyCodeOf(Qt::Key_unknown, {}), vk::Other);
    EXPECT_NE(KeyCodeOf(Qt::Key_Dead_Acute, {}), 0);  // 0 would mean "consumed"
}

TEST(QtKeyOf, RoundTripsTheCodesAHandlerCanProduce)
{
    // vk::Numpad1 + 4 is the pad's 5, code 101. Going through QtKeyOf and back must give the same
    // number, and that depends on the Keypad flag: without it the 5 would come back as '5', 53.
    for (int code : {int(vk::Next), int(vk::Prior), int(vk::Left), int(vk::Up), int(vk::Home), int(vk::Delete),
                     vk::Numpad0, vk::Numpad1 + 4, vk::Numpad9, int(vk::Add), int(vk::Decimal), int(vk::F5)}) {
        const auto q = QtKeyOf(code);
        ASSERT_TRUE(q) << code;
        EXPECT_EQ(KeyCodeOf(q->Key, q->Keypad ? kPad : Qt::KeyboardModifiers{}), code);
    }
    EXPECT_FALSE(QtKeyOf(vk::Other));
}

TEST(NumpadDigitFor, EveryNavigationKeyOfThePad)
{
    // Each row pairs the key Qt sends for a pad key in its navigation role with the key and text
    // that must replace it. Key_Clear is the pad's 5, and Delete becomes a period, not a digit.
    const struct {
        int nav;
        int digit;
        const char* text;
    } table[] = {
        {Qt::Key_Clear, Qt::Key_5, "5"},  {Qt::Key_PageUp, Qt::Key_9, "9"},      {Qt::Key_PageDown, Qt::Key_3, "3"},
        {Qt::Key_End, Qt::Key_1, "1"},    {Qt::Key_Home, Qt::Key_7, "7"},        {Qt::Key_Left, Qt::Key_4, "4"},
        {Qt::Key_Up, Qt::Key_8, "8"},     {Qt::Key_Right, Qt::Key_6, "6"},       {Qt::Key_Down, Qt::Key_2, "2"},
        {Qt::Key_Insert, Qt::Key_0, "0"}, {Qt::Key_Delete, Qt::Key_Period, "."},
    };
    for (const auto& row : table) {
        const auto d = NumpadDigitFor(row.nav, kPad, false);
        ASSERT_TRUE(d) << row.nav;
        EXPECT_EQ(d->Key, row.digit);
        EXPECT_TRUE(d->Keypad);
        EXPECT_EQ(d->Text, QString::fromLatin1(row.text));
        // The navigation block, and the pad while NumLock is held, stay as they are.
        EXPECT_FALSE(NumpadDigitFor(row.nav, {}, false)) << row.nav;
        EXPECT_FALSE(NumpadDigitFor(row.nav, kPad, true)) << row.nav;
    }
    // Modifiers do not stop it: Alt with the pad moves the palette unaligned.
    EXPECT_TRUE(NumpadDigitFor(Qt::Key_Up, kPad | Qt::AltModifier, false));
    EXPECT_TRUE(NumpadDigitFor(Qt::Key_Up, kPad | Qt::ControlModifier | Qt::ShiftModifier, false));
    // Digits, signs and Enter of the pad are left alone.
    for (int key : {int(Qt::Key_8), int(Qt::Key_Plus), int(Qt::Key_Enter), int(Qt::Key_Period)})
        EXPECT_FALSE(NumpadDigitFor(key, kPad, false)) << key;
}

TEST(HotKeyOf, FourKeys)
{
    EXPECT_EQ(HotKeyOf(27), THotKey::Close);
    EXPECT_EQ(HotKeyOf(113), THotKey::SaveOutput);
    EXPECT_EQ(HotKeyOf(114), THotKey::ToggleInput);
    EXPECT_EQ(HotKeyOf(116), THotKey::Reload);
    // F1, F4 and F6 (112, 115, 117) lie around and between the hot keys, so matching a range such
    // as 113 to 116 would fail here.
    for (int other : {112, 115, 117, 13, 104})
        EXPECT_EQ(HotKeyOf(other), THotKey::None) << other;
}

TEST(NumpadPaletteDelta, KeyTable)
{
    // Ctrl keeps the direction and enlarges the step: 7 goes from (-16, -1) to (-64, -64). The 5
    // is not a neutral centre; it moves down exactly as 2 does.
    const struct {
        int digit;
        TPoint plain, ctrl;
    } table[] = {
        {7, {-16, -1}, {-64, -64}}, {8, {0, -1}, {0, -64}}, {9, {16, -1}, {64, -64}},
        {4, {-16, 0}, {-64, 0}},    {5, {0, 1}, {0, 64}},   {6, {16, 0}, {64, 0}},
        {1, {-16, 1}, {-64, 64}},   {2, {0, 1}, {0, 64}},   {3, {16, 1}, {64, 64}},
    };
    for (const auto& row : table) {
        const int code = vk::Numpad0 + row.digit;
        EXPECT_EQ(NumpadPaletteDelta(code, false, false), row.plain) << row.digit;
        EXPECT_EQ(NumpadPaletteDelta(code, true, false), row.ctrl) << row.digit;
        // The third argument suppresses the move whatever the second one says. The parentheses
        // around TPoint{0, 0} stop the preprocessor from splitting the macro argument at the
        // comma.
        EXPECT_EQ(NumpadPaletteDelta(code, false, true), (TPoint{0, 0})) << row.digit;
        EXPECT_EQ(NumpadPaletteDelta(code, true, true), (TPoint{0, 0})) << row.digit;
    }
}

TEST(ArrowDelta, OneOrSixtyFour)
{
    // Rows count downwards, so Up is negative. The flag scales the step from 1 to 64 and leaves
    // the other axis at 0.
    EXPECT_EQ(ArrowDelta(vk::Left, false), (TPoint{-1, 0}));
    EXPECT_EQ(ArrowDelta(vk::Right, false), (TPoint{1, 0}));
    EXPECT_EQ(ArrowDelta(vk::Up, false), (TPoint{0, -1}));
    EXPECT_EQ(ArrowDelta(vk::Down, false), (TPoint{0, 1}));
    EXPECT_EQ(ArrowDelta(vk::Left, true), (TPoint{-64, 0}));
    EXPECT_EQ(ArrowDelta(vk::Down, true), (TPoint{0, 64}));
}

TEST(OffsetForKey, KeyTable)
{
    // The extra 6 keeps the start off a window boundary, so paging that snapped to multiples of
    // kVramBytes would fail. The bound is 5 GiB less one window, which no 32-bit integer holds, so
    // any narrowing shows up under End.
    const int64_t o = 3 * kVramBytes + 6, bound = (int64_t{5} << 30) - kVramBytes;
    EXPECT_EQ(OffsetForKey(vk::Home, o, bound), 0);
    EXPECT_EQ(OffsetForKey(vk::End, o, bound), bound);  // past 2 GiB, the last full window
    EXPECT_EQ(OffsetForKey(vk::Prior, o, bound), o - kVramBytes);
    EXPECT_EQ(OffsetForKey(vk::Next, o, bound), o + kVramBytes);
    EXPECT_EQ(OffsetForKey(vk::Add, o, bound), o + 2);
    EXPECT_EQ(OffsetForKey(vk::Subtract, o, bound), o - 2);
    // Keys without a meaning here return the offset itself; returning 0 would look the same as
    // Home.
    for (int other : {int(vk::OemPlus), int(vk::OemMinus), int('A'), vk::Numpad0, int(vk::Other)})
        EXPECT_EQ(OffsetForKey(other, o, bound), o) << other;
    EXPECT_EQ(OffsetForKey(vk::Prior, 0, 0), -kVramBytes);  // the offset field clamps it to 0
}

}  // namespace
