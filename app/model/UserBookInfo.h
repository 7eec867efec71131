#pragma once

#include <QDateTime>
#include <QString>

// What the import of a reader's own file knows about it before the file
// becomes an installed book (CoreBookInfo).
class UserBookInfo {
public:
    // The defaults of setDefaultSettings().
    UserBookInfo();

    // Resets every field to its default; syncDate becomes the current time.
    void setDefaultSettings();
    // The last path component up to its first full stop.
    static QString getPathFileName(const QString &path);

    QString userNo;
    QString ebookID;
    QString bookshelfId;
    QString savePath;
    qint64 ebookCode = 0;
    int productCode = 0;
    int saleType = 4;
    // Size in bytes as decimal text.
    QString fileSize;
    QString thumbPath;
    QString title;
    QString writer;
    QString publisher;
    QDateTime syncDate;
    QString contentsType;
};
