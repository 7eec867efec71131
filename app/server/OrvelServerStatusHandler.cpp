/*
 * Picks a text key for a failure code and looks it up through Localized on every call, so code 0,
 * which has no case, also reads as an unknown error.
 */
#include "OrvelServerStatusHandler.h"

#include "Localized.h"

QString OrvelServerStatusHandler::messageForStatusCode(int code)
{
    switch (code) {
    case -100:
        return Localized::string(QStringLiteral("syncFailed"));
    case -101:
        return Localized::string(QStringLiteral("accountIDError"));
    case -102:
        return Localized::string(QStringLiteral("accountPasswordError"));
    case -300:
        return Localized::string(QStringLiteral("accountAuthUnlockFailed"));
    default:
        return Localized::string(QStringLiteral("unknownError"));
    }
}
