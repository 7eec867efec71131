#pragma once

#include <QString>

class CoreBookInfo;
class CorePurchaseInfo;

// Display texts of a book for the library's lists and detail panes.
class BookInfoUtilities {
public:
    // The period line: purchase date, rental or reading-period end, or the
    // date a file was added, followed by the finished-reading date when the
    // book was read to the end.
    static QString getPossiblePeriodText(const CoreBookInfo &book);
    // "ZIP" for a record whose ebookId is the empty text, else its fileType().
    static QString getFileType(const CorePurchaseInfo &info);
    // The size in megabytes with two decimals and "MB".
    static QString getBookFileSize(int bytes);
    // The localized store name of the two known store ids; any other id as it is.
    static QString getStoreName(const QString &storeId);
};
