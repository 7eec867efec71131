/*
 * Builds a 248 by 34 menu by adding four buttons through the base class and keeping each pointer,
 * so that other code can connect them.
 */
#include "JOVePubMainMenuController.h"

JOVePubMainMenuController::JOVePubMainMenuController(QWidget *parent)
    : JOVePubMenuController(QSize(248, 34), parent)
{
    uAddHighlight = addButton(QStringLiteral("uAddHighlight"), QStringLiteral("EngineMenuHighlight"));
    uAddMemo = addButton(QStringLiteral("uAddMemo"), QStringLiteral("EngineMenuMemo"));
    uDictionary = addButton(QStringLiteral("uDictionary"), QStringLiteral("EngineMenuDictionary"));
    uShare = addButton(QStringLiteral("uShare"), QStringLiteral("EngineMenuShare"));
}
