/*
 * Builds a 341 by 34 menu of five buttons, with viewing, recolouring and deleting beside
 * dictionary and share; the constructor stores the pointers from addButton and connects nothing
 * itself.
 */
#include "JOVePubMemoMenuController.h"

JOVePubMemoMenuController::JOVePubMemoMenuController(QWidget *parent)
    : JOVePubMenuController(QSize(341, 34), parent)
{
    uViewMemo = addButton(QStringLiteral("uViewMemo"), QStringLiteral("EngineMenuViewMemo"));
    uChangeColor = addButton(QStringLiteral("uChangeColor"), QStringLiteral("EngineMenuChangeColor"));
    uDeleteAnno = addButton(QStringLiteral("uDeleteAnno"), QStringLiteral("EngineMenuDelete"));
    uDictionary = addButton(QStringLiteral("uDictionary"), QStringLiteral("EngineMenuDictionary"));
    uShare = addButton(QStringLiteral("uShare"), QStringLiteral("EngineMenuShare"));
}
