/*
 * Checks the translation between numeric key codes and Qt's keys, and between the matching
 * modifier flags. Keys without an entry give Unknown one way and Key_unknown the other.
 */
#include "KeyCodes.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

TEST(KeyCodes, TableMapsBothWays)
{
    // Return and Enter have codes of their own, 36 and 76, so the main key and the keypad's stay
    // apart.
    const std::pair<int, Qt::Key> table[] = {
        {36, Qt::Key_Return},  {49, Qt::Key_Space}, {51, Qt::Key_Backspace}, {53, Qt::Key_Escape},
        {76, Qt::Key_Enter},   {123, Qt::Key_Left}, {124, Qt::Key_Right},    {125, Qt::Key_Down},
        {126, Qt::Key_Up},
    };
    for (const auto &[code, key] : table) {
        EXPECT_EQ(KeyCodes::qtKey(code), key) << code;
        EXPECT_EQ(KeyCodes::keyCode(key), code) << code;
    }
    // Backspace has code 51 in the table, so Delete needs a different one.
    EXPECT_EQ(KeyCodes::keyCode(Qt::Key_Delete), KeyCodes::Delete);
    EXPECT_EQ(KeyCodes::keyCode(Qt::Key_A), KeyCodes::Unknown);
    EXPECT_EQ(KeyCodes::qtKey(0), Qt::Key_unknown);
}

TEST(KeyCodes, ReadsKeyEvents)
{
    const QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(KeyCodes::keyCode(&enter), KeyCodes::KeypadEnter);
    EXPECT_EQ(KeyCodes::modifierFlags(enter.modifiers()), quint64(KeyCodes::NumericPad));
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(KeyCodes::keyCode(&escape), KeyCodes::Escape);
    // A null event is allowed and reads as an unknown key.
    EXPECT_EQ(KeyCodes::keyCode(nullptr), KeyCodes::Unknown);
}

TEST(KeyCodes, CommandIsCtrl)
{
    // Command maps to Ctrl and Control to Meta, so a shortcut written with Command answers to
    // Ctrl. Swapping one pair alone would give two flags the same key.
    EXPECT_EQ(KeyCodes::modifierFlags(Qt::ControlModifier), quint64(KeyCodes::Command));
    EXPECT_EQ(KeyCodes::modifierFlags(Qt::ShiftModifier | Qt::AltModifier),
              quint64(KeyCodes::Shift | KeyCodes::Option));
    EXPECT_EQ(KeyCodes::modifierFlags(Qt::MetaModifier), quint64(KeyCodes::Control));
    // Flags combine bit by bit, and each is translated on its own.
    EXPECT_EQ(KeyCodes::qtModifiers(KeyCodes::Command | KeyCodes::Shift), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(KeyCodes::qtModifiers(0), Qt::KeyboardModifiers());
}

} // namespace
