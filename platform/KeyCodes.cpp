/*
 * Translates keys and modifiers between Qt's values and the application's codes. Two constant
 * tables serve both directions, so a new pair needs only a new row. Keys are matched one at a time
 * and the first matching row wins, while modifiers are combined bit by bit.
 */
#include "KeyCodes.h"

#include <QKeyEvent>

namespace KeyCodes {

namespace {

struct KeyPair {
    int code;
    Qt::Key key;
};

// The first row of a code is the key it turns into.
constexpr KeyPair kKeys[] = {
    {Return, Qt::Key_Return},       {Space, Qt::Key_Space},           {Delete, Qt::Key_Backspace},
    {Delete, Qt::Key_Delete},       {Escape, Qt::Key_Escape},         {KeypadEnter, Qt::Key_Enter},
    {LeftArrow, Qt::Key_Left},      {RightArrow, Qt::Key_Right},      {DownArrow, Qt::Key_Down},
    {UpArrow, Qt::Key_Up},          {PageUp, Qt::Key_PageUp},         {PageDown, Qt::Key_PageDown},
};

struct ModifierPair {
    quint64 flag;
    Qt::KeyboardModifier modifier;
};

// Qt's Ctrl pairs with Command, which leaves Qt's Meta for Control.
constexpr ModifierPair kModifiers[] = {
    {Shift, Qt::ShiftModifier},     {Control, Qt::MetaModifier},      {Option, Qt::AltModifier},
    {Command, Qt::ControlModifier}, {NumericPad, Qt::KeypadModifier},
};

} // namespace

int keyCode(int key)
{
    for (const KeyPair &pair : kKeys) {
        if (pair.key == key)
            return pair.code;
    }
    return Unknown;
}

int keyCode(const QKeyEvent *event)
{
    return event ? keyCode(event->key()) : Unknown;
}

// Not a full inverse of keyCode(): Key_Delete becomes 51, and 51 comes back as Key_Backspace.
Qt::Key qtKey(int code)
{
    for (const KeyPair &pair : kKeys) {
        if (pair.code == code)
            return pair.key;
    }
    return Qt::Key_unknown;
}

// Modifiers without a row are dropped. Ctrl+Shift gives Command | Shift, that is 1048576 + 131072
// = 1179648.
quint64 modifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    for (const ModifierPair &pair : kModifiers) {
        if (modifiers.testFlag(pair.modifier))
            flags |= pair.flag;
    }
    return flags;
}

Qt::KeyboardModifiers qtModifiers(quint64 flags)
{
    Qt::KeyboardModifiers modifiers;
    for (const ModifierPair &pair : kModifiers) {
        if (flags & pair.flag)
            modifiers |= pair.modifier;
    }
    return modifiers;
}

} // namespace KeyCodes
