/*
 * Fills an import record with its starting values, which the constructor also takes from the
 * reset, and gets bare file names through Utilities.
 */
#include "UserBookInfo.h"

#include "RecordValues.h"
#include "Utilities.h"

UserBookInfo::UserBookInfo()
{
    setDefaultSettings();
}

void UserBookInfo::setDefaultSettings()
{
    // The records tell null texts from empty ones, so every text is set to empty.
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
    return RecordValues::presentText(Utilities::getPathFileName(path, false));
}
