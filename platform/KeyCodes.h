#pragma once

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

// The key codes and modifier flags the application's keyboard handling is
// written in, and their Qt counterparts. The Command key is Ctrl here.
namespace KeyCodes {

enum Code : int {
    Unknown = -1,
    Return = 36,
    Space = 49,
    Delete = 51, // the backspace key
    Escape = 53,
    KeypadEnter = 76,
    PageUp = 116,
    PageDown = 121,
    LeftArrow = 123,
    RightArrow = 124,
    DownArrow = 125,
    UpArrow = 126,
};

enum ModifierFlag : quint64 {
    Shift = 1ull << 17,
    Control = 1ull << 18,
    Option = 1ull << 19,
    Command = 1ull << 20,
    NumericPad = 1ull << 21,
};

// The key code of a Qt key, Unknown when the table has none. Backspace and
// Delete both give Delete; Enter gives KeypadEnter.
int keyCode(int qtKey);
int keyCode(const QKeyEvent *event);
// The Qt key of a key code, Qt::Key_unknown when the table has none.
Qt::Key qtKey(int code);

quint64 modifierFlags(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiers(quint64 flags);

} // namespace KeyCodes
