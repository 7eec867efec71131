/*
 * Lets the list reply's static reader turn "ebookList" into titles, so both replies build them
 * with the same code. The identifiers come from the caller, not from the reply.
 */
#include "OrvelResponseSetFlatRateEBook.h"

#include "OrvelResponseGetFlatRateList.h"

OrvelResponseSetFlatRateEBook::OrvelResponseSetFlatRateEBook(const QVariantMap &reply, const QString &storeId,
                                                             const QString &userId, const QString &userNo)
    : storeId_(storeId)
    , userId_(userId)
    , userNo_(userNo)
    , ebookList_(OrvelResponseGetFlatRateList::recordsFrom(reply.value(QStringLiteral("ebookList")), storeId,
                                                           userId, userNo))
{
}
