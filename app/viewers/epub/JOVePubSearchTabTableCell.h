#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>

class OrvelCustomeScrollView;
class OrvelUnSelectableTextView;
class VCenterTextFieldCell;

// A text with colours given by character ranges; the text itself is always
// shown as plain text.
struct JOVePubMarkedText {
    QString string;
    QList<QTextLayout::FormatRange> formats;
};

// One hit of the search panel: the words around the hit (from the book,
// shown as plain text) with the searched word coloured, and the page. The
// result list paints its rows with one such row view, so that a search with
// thousands of hits makes no widget per hit.
class JOVePubSearchTabTableCell : public QWidget {
    Q_OBJECT

public:
    explicit JOVePubSearchTabTableCell(const QRect &frame, QWidget *parent = nullptr);

    QString identifier() const { return objectName(); }
    void setIdentifier(const QString &identifier) { setObjectName(identifier); }

    void setSearchResultText(const QString &text, int page, const QString &keyword);
    // The shown text: the engine's "<b>" and "</b>" removed as characters,
    // trimmed, line ends made spaces, all white, and the first occurrence of
    // the keyword (in any letter case) in 0x0E88DD.
    JOVePubMarkedText getAttributeString() const;
    void setAdjustContentsText();
    void setSelected(bool selected);
    bool isSelected() const { return isSelected_; }
    // The row's size in the list, with the page number kept to its right
    // edge so that no digit is cut off (the row is painted while hidden,
    // where no resize event would arrive).
    void setRowSize(const QSize &size);

    OrvelCustomeScrollView *contentTextView = nullptr;
    OrvelUnSelectableTextView *contentText = nullptr;
    VCenterTextFieldCell *pageText = nullptr;
    QString keyword;
    QString searchResultText;
    int page = 0;

    static constexpr quint32 kKeywordColor = 0x0E88DD;
    static constexpr quint32 kSelectedBackground = 0x384A5D;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fillContentText();
    void layoutColumns();

    bool isSelected_ = false;
};
