/*
 * Builds a 279 by 34 menu with three share buttons, made by the base class's addButton and kept in
 * public members.
 */
#include "JOVePubShareMenuController.h"

JOVePubShareMenuController::JOVePubShareMenuController(QWidget *parent)
    : JOVePubMenuController(QSize(279, 34), parent)
{
    uTwitter = addButton(QStringLiteral("uTwitter"), QStringLiteral("EngineMenuShareTwitter"));
    uFacebook = addButton(QStringLiteral("uFacebook"), QStringLiteral("EngineMenuShareFacebook"));
    uEvernote = addButton(QStringLiteral("uEvernote"), QStringLiteral("EngineMenuShareEvernote"));
}
