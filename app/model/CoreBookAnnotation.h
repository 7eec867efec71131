#pragma once

#include <QString>

// One bookmark, highlight or memo of one book. The record only holds values;
// the application database stores it.
class CoreBookAnnotation {
public:
    enum AnnotationType { Bookmark = 1, Highlight = 2, Memo = 3 };
    enum DrawType { Fill = 0, Underline = 1 };

    // A plain record: every text absent, every number 0 (database load).
    CoreBookAnnotation();
    // A new annotation of this device (initWithInfo:type:), with a new id.
    CoreBookAnnotation(const QString &bookId, int type);
    // A new annotation that keeps the engine's id (initWithId:annotationId:type:).
    CoreBookAnnotation(const QString &bookId, const QString &annotationId, int type);

    // Sets annotationId: the MD5 of the current time as
    // "yyyyMMddHHmmssSSSS" in lower-case hex, a full stop and seq.
    void generateUniqueID();

    QString annotationId;
    QString ebookId;
    int annotationType = 0;
    int annotationDrawType = 0;
    // "#rrggbb"; empty for a bookmark.
    QString highlightColor;
    // 0 the XPath form leads, anything else the CFI form.
    int posType = 0;
    QString startPos;
    QString endPos;
    QString xpathStart;
    QString xpathEnd;
    int xpathOffsetStart = 0;
    int xpathOffsetEnd = 0;
    int fileIndex = 0;
    int pagePercent = 0;
    int pageNo = 0;
    QString sentence;
    QString memo;
    // "yyyy-MM-dd HH:mm:ss".
    QString modifiedTime;
    QString statusCd;
    int seq = 0;

private:
    void setLocalDefaults(const QString &bookId, int type);
};
