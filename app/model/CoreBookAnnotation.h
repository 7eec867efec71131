#pragma once

#include <QString>

// One bookmark, highlight or memo of one book. The record only holds values;
// the application database stores it.
class CoreBookAnnotation {
public:
    enum AnnotationType { Bookmark = 1, Highlight = 2, Memo = 3 };
    enum DrawType { Fill = 0, Underline = 1 };

    // One annotation item of the store's synchronisation as the store client
    // hands it over: numbers already read as integers, texts as texts.
    struct SyncItem {
        int seq = 0;
        int chapterNo = 0;
        int startOffset = 0;
        int syncType = 0;
        int pagePercent = 0;
        int endOffset = 0;
        QString startPath;
        QString regDt;
        QString memo;
        QString endPath;
        // "UNDERLINE" for an underline, else the colour "#rrggbb".
        QString backColor;
        QString selectedText;
        // Start and end node of the item's XPath part.
        QString xpathStartPath;
        QString xpathEndPath;
    };

    // A plain record: every text absent, every number 0 (database load).
    CoreBookAnnotation();
    // A new annotation of this device (initWithInfo:type:), with a new id.
    CoreBookAnnotation(const QString &bookId, int type);
    // A new annotation that keeps the engine's id (initWithId:annotationId:type:).
    CoreBookAnnotation(const QString &bookId, const QString &annotationId, int type);

    // Records from one bookmark, highlight or memo item of the store, for
    // the book and with the status code given, with a new id. `seq` is the
    // item's own sequence number; the record takes it from the item.
    static CoreBookAnnotation initWithBookmarkInfo(const SyncItem &item, const QString &ebookId, int seq,
                                                   const QString &statusCd);
    static CoreBookAnnotation initWithHighlightInfo(const SyncItem &item, const QString &ebookId, int seq,
                                                    const QString &statusCd);
    static CoreBookAnnotation initWithMemoInfo(const SyncItem &item, const QString &ebookId, int seq,
                                               const QString &statusCd);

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
    // The fields every store item gives; every other text empty, number 0.
    void takeSyncItem(const SyncItem &item, const QString &bookId, const QString &status, int type);
    // The end, look, text and XPath form of a highlight or memo item.
    void takeMarkedText(const SyncItem &item);
};
