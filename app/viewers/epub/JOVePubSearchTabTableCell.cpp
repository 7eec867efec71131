/*
 * Shows one search hit as coloured plain text with a page number at its right, and is refilled for
 * one row after another. New text passes through getAttributeString, which works out the string
 * and its colour ranges, and fillContentText, which writes them into the document. Size and
 * selection are set separately, and each takes effect at once, without waiting for a resize event.
 */
#include "JOVePubSearchTabTableCell.h"

#include "ColorPalette.h"
#include "OrvelCustomeScrollView.h"
#include "OrvelUnSelectableTextView.h"
#include "VCenterTextFieldCell.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The page column at the right of the row; the text runs up to it.
constexpr int PageWidth = 50;
constexpr int TextLeft = 12;
constexpr int TextToPageEdge = 60;

void setPixelSize(QWidget *view, int size)
{
    QFont font = view->font();
    font.setPixelSize(size);
    view->setFont(font);
}

// The transparent Base keeps the view from painting over the row's own background.
void setTextColor(QWidget *view, const QColor &color)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Base, Qt::transparent);
    view->setPalette(palette);
}

} // namespace

JOVePubSearchTabTableCell::JOVePubSearchTabTableCell(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    contentTextView = new OrvelCustomeScrollView(this);
    contentTextView->setGeometry(12, 0, 260, 40);
    contentTextView->setFrameShape(QFrame::NoFrame);
    contentTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentTextView->setAutoFillBackground(false);
    contentTextView->viewport()->setAutoFillBackground(false);
    // The text follows the scroll area's width, so layoutColumns only has to size the outer view.
    contentTextView->setWidgetResizable(true);

    contentText = new OrvelUnSelectableTextView;
    setPixelSize(contentText, 14);
    contentText->setFrameShape(QFrame::NoFrame);
    contentText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    contentText->setMinimumSize(0, 40);
    contentText->setLineWrapMode(QTextEdit::WidgetWidth);
    contentText->viewport()->setAutoFillBackground(false);
    setTextColor(contentText, Qt::white);
    contentTextView->setWidget(contentText);
    // The scroll area makes the text fill its own background; the row's
    // colour (the selection's included) shows through it instead.
    contentText->setAutoFillBackground(false);

    pageText = new VCenterTextFieldCell(this);
    pageText->setAlingType(0);
    pageText->setTextFormat(Qt::PlainText);
    setPixelSize(pageText, 14);
    setTextColor(pageText, Qt::white);
    pageText->setGeometry(270, 0, PageWidth, 40);
    layoutColumns();

    keyword = QStringLiteral("");
    searchResultText = QStringLiteral("");
    page = 0;
    isSelected_ = false;
}

void JOVePubSearchTabTableCell::setSearchResultText(const QString &text, int pageNo, const QString &word)
{
    keyword = word;
    searchResultText = text;
    page = pageNo;
    setAdjustContentsText();
}

JOVePubMarkedText JOVePubSearchTabTableCell::getAttributeString() const
{
    // The markers go before the keyword is looked up, so that the offsets count characters of the
    // shown string and a marker inside a word cannot hide a match.
    QString shown = searchResultText;
    shown.remove(QStringLiteral("</b>"));
    shown.remove(QStringLiteral("<b>"));
    shown = shown.trimmed();
    // Each line end becomes exactly one space, so words on either side stay apart.
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));

    JOVePubMarkedText marked;
    marked.string = shown;
    QTextCharFormat white;
    white.setForeground(QColor(Qt::white));
    // White covers the whole string first and the keyword's range follows. "a <b>Cat</b> sat" with
    // the keyword "cat" becomes "a Cat sat" with the ranges 0 to 9 in white and 2 to 5 in the
    // keyword's colour.
    marked.formats.append({0, int(shown.size()), white});
    if (!keyword.isEmpty()) {
        const qsizetype at = shown.indexOf(keyword, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            QTextCharFormat hit;
            hit.setForeground(colorWithHexValue(kKeywordColor, 1.0));
            marked.formats.append({int(at), int(keyword.size()), hit});
        }
    }
    return marked;
}

void JOVePubSearchTabTableCell::fillContentText()
{
    contentText->clear();
    const JOVePubMarkedText marked = getAttributeString();
    QTextCursor cursor(contentText->document());
    // Inserted as text with character formats: nothing of the book's text
    // is read as markup.
    cursor.insertText(marked.string);
    // The ranges are merged in list order, so the keyword's colour must come after the white that
    // covers it.
    for (const QTextLayout::FormatRange &range : marked.formats) {
        QTextCursor span(contentText->document());
        span.setPosition(range.start);
        span.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        span.mergeCharFormat(range.format);
    }
}

void JOVePubSearchTabTableCell::setAdjustContentsText()
{
    // The text is replaced before the scroll bars are reset, so a reused row does not keep the
    // scroll position of the hit before it.
    fillContentText();
    contentTextView->verticalScrollBar()->setValue(0);
    contentTextView->horizontalScrollBar()->setValue(0);
    // A hit found while the pages are counted has no page yet (0).
    pageText->setText(page > 0 ? QString::number(page) : QString());
}

void JOVePubSearchTabTableCell::setSelected(bool selected)
{
    isSelected_ = selected;
    if (selected) {
        setTextColor(contentText, colorWithHexValue(0xFAFAFA, 1.0));
        fillContentText();
    }
    update();
}

void JOVePubSearchTabTableCell::setRowSize(const QSize &size)
{
    // The columns are placed from width(), so the new size must be set first.
    resize(size);
    layoutColumns();
}

void JOVePubSearchTabTableCell::layoutColumns()
{
    // At the row's first width of 320 this is the text at 12 and 260 wide
    // and the page at 270 and 50 wide.
    const int w = width();
    // A 400 wide row gives the text 340 and starts the page column at 350. The limits at 0 keep a
    // row narrower than a column from getting a negative width or position.
    contentTextView->setGeometry(TextLeft, 0, std::max(0, w - TextToPageEdge), contentTextView->height());
    pageText->setGeometry(std::max(0, w - PageWidth), 0, PageWidth, pageText->height());
}

void JOVePubSearchTabTableCell::paintEvent(QPaintEvent *)
{
    // An unselected row paints no background, and whatever lies behind it shows through.
    if (!isSelected_)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), colorWithHexValue(kSelectedBackground, 1.0));
}
