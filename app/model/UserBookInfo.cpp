#include "UserBookInfo.h"

#include "RecordValues.h"

UserBookInfo::UserBookInfo()
{
    setDefaultSettings();
}

void UserBookInfo::setDefaultSettings()
{
    userNo = QStringLiteral("");
    ebookID = QStringLiteral("");
    bookshelfId = QStringLiteral("");
    savePath = QStringLiteral("");
    ebookCode = 0;
    productCode = 0;
    saleType = 4;
    fileSize = QStringLiteral("");
    thumbPath = QStringLiteral("");
    title = QStringLiteral("");
    writer = QStringLiteral("");
    publisher = QStringLiteral("");
    syncDate = QDateTime::currentDateTime();
    contentsType = QStringLiteral("");
}

QString UserBookInfo::getPathFileName(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QString component = trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
    const qsizetype dot = component.indexOf(u'.');
    return RecordValues::presentText(dot < 0 ? component : component.left(dot));
}
