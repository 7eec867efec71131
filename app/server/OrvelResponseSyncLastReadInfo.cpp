#include "OrvelResponseSyncLastReadInfo.h"

OrvelResponseSyncLastReadInfo::OrvelResponseSyncLastReadInfo(const QVariantMap &book)
    : OrvelSyncBookReply(book)
{
    const QVariant position = received(QStringLiteral("syncLastpage"));
    if (position.metaType().id() == QMetaType::QVariantMap)
        syncLastpage_ = std::make_shared<OrvelSyncLastReadInfo>(position.toMap());
}

QVariant OrvelResponseSyncLastReadInfo::storeUserSeq() const
{
    return info().contains(QStringLiteral("storeUserSeq")) ? received(QStringLiteral("storeUserSeq"))
                                                           : QVariant(QStringLiteral(""));
}
