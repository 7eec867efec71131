/*
 * Takes both values over without conversion; a key the reply lacks leaves an invalid QVariant, not
 * the empty text.
 */
#include "OrvelResBookClubCPInsert.h"

OrvelResBookClubCPInsert::OrvelResBookClubCPInsert()
    : result_(QStringLiteral(""))
    , resultMsg_(QStringLiteral(""))
{
}

OrvelResBookClubCPInsert::OrvelResBookClubCPInsert(const QVariantMap &reply)
    : result_(reply.value(QStringLiteral("result")))
    , resultMsg_(reply.value(QStringLiteral("resultMsg")))
{
}
