/*
 * Builds the highlight menu at a fixed size of 341 by 34 and has the base class make its five
 * buttons, each from a name and a text key, keeping the pointers for the code that uses them.
 */
#include "JOVePubHighlightMenuController.h"

JOVePubHighlightMenuController::JOVePubHighlightMenuController(QWidget *parent)
    : JOVePubMenuController(QSize(341, 34), parent)
{
    uAddMemo = addButton(QStringLiteral("uAddMemo"), QStringLiteral("EngineMenuMemo"));
    uChangeColor = addButton(QStringLiteral("uChangeColor"), QStringLiteral("EngineMenuChangeColor"));
    uDeleteAnno = addButton(QStringLiteral("uDeleteAnno"), QStringLiteral("EngineMenuDelete"));
    uDictionary = addButton(QStringLiteral("uDictionary"), QStringLiteral("EngineMenuDictionary"));
    uShare = addButton(QStringLiteral("uShare"), QStringLiteral("EngineMenuShare"));
}
