/*
 * Builds the colour menu at a fixed size of 250 by 34. The constructor has the base class make one
 * button per choice, from a name, a text key and a colour, and keeps the returned pointers for the
 * code that uses the menu.
 */
#include "JOVePubColorMenuController.h"

JOVePubColorMenuController::JOVePubColorMenuController(QWidget *parent)
    : JOVePubMenuController(QSize(250, 34), parent)
{
    uYellow = addColorButton(QStringLiteral("uYellow"), QStringLiteral("EngineMenuColorYellow"),
                             QStringLiteral("#ffd700"), false);
    uGreen = addColorButton(QStringLiteral("uGreen"), QStringLiteral("EngineMenuColorGreen"),
                            QStringLiteral("#228b22"), false);
    uBlue = addColorButton(QStringLiteral("uBlue"), QStringLiteral("EngineMenuColorBlue"),
                           QStringLiteral("#4169e1"), false);
    uPink = addColorButton(QStringLiteral("uPink"), QStringLiteral("EngineMenuColorPink"),
                           QStringLiteral("#ffc0cb"), false);
    uPurple = addColorButton(QStringLiteral("uPurple"), QStringLiteral("EngineMenuColorPurple"),
                             QStringLiteral("#800080"), false);
    // The last argument is true for this button alone, which sets the underline apart from the
    // five highlight colours.
    uUnderline = addColorButton(QStringLiteral("uUnderline"), QStringLiteral("EngineMenuColorUnderline"),
                                QStringLiteral("#ff0000"), true);
}
