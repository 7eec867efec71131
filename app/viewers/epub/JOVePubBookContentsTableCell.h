#pragma once

#include <QVariantMap>
#include <QWidget>

class OrvelUnSelectableTextView;
class QLabel;

// One row of the EPUB viewer's contents panel: the entry's title indented
// by its depth, its page number, a dot on the current chapter, and
// separators that group the top-level entries.
class JOVePubBookContentsTableCell : public QWidget {
    Q_OBJECT

public:
    // Builds the row for a frame of that size (40 points high in the panel).
    explicit JOVePubBookContentsTableCell(const QRect &frame, QWidget *parent = nullptr);

    QString identifier() const { return objectName(); }
    void setIdentifier(const QString &identifier) { setObjectName(identifier); }

    void initStatus();
    void thisIsFirstItem();
    void thisIsLastItem();
    // Shows the entry ("text", "page", "depth"); `currentToc` marks the
    // current chapter; `nextItemDepth` is the depth of the entry below (-1
    // for none).
    void setBookContentsTableItem(const QVariantMap &item, bool currentToc, int nextItemDepth);
    void setSeparatorView();
    void setSelected(bool selected);

    OrvelUnSelectableTextView *contentText = nullptr;
    OrvelUnSelectableTextView *pageText = nullptr;
    QLabel *indexImageView = nullptr;
    QWidget *topSeparator = nullptr;
    QWidget *botSeparator = nullptr;
    int depth = -1;
    int nextDepth = -1;
    bool isFirst = false;
    bool isLast = false;
    int contentsY = 0;

    // The text colour the row shows its title in now.
    QColor contentTextColor() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Places a child at a frame whose origin is the row's bottom-left corner.
    void place(QWidget *child, const QRectF &frame);
    // The title after its indent and the page number at the row's right
    // edge, at the row's present width.
    void placeTexts();
    void setTexts(const QColor &color);

    QString m_title;
};
