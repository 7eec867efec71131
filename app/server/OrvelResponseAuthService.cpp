/*
 * Stores four values the caller has already picked out, since this class is given no reply map
 * itself.
 */
#include "OrvelResponseAuthService.h"

OrvelResponseAuthService::OrvelResponseAuthService(const QVariant &storeId, const QVariant &userId,
                                                   const QVariant &userNo, const QVariant &firstLoginMsg)
    : storeId_(storeId)
    , userId_(userId)
    , userNo_(userNo)
    , fistLoginMsg_(firstLoginMsg)
{
}
