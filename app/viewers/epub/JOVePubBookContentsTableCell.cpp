/*
 * Lays out and colours one line of a table of contents, in a row that can be filled again with
 * another entry. The first and last flags must be set before setBookContentsTableItem, which turns
 * them and the two depths into separators, then sets fonts, frames and colours. The full title is
 * kept apart from the shown one, because each change of width or colour cuts it again.
 */
#include "JOVePubBookContentsTableCell.h"

#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "Images.h"
#include "OrvelUnSelectableTextView.h"

#include <QLabel>
#include <QTextEdit>

#include <cmath>

namespace {

constexpr quint32 TextColor = 0xFAFAFA;
// Lighter than a plain grey and blue so that both read on the panel's navy.
constexpr quint32 DeepTextColor = 0xB4B4B4;
constexpr quint32 SelectedColor = 0x5AB4FF;
constexpr quint32 SeparatorColor = 0x324056;
// The page number's column, kept clear of the list's scroll bar at the
// row's right edge: four digits fit.
constexpr int PageTextWidth = 44;
constexpr int PageTextRightMargin = 4;

OrvelUnSelectableTextView *textView(QWidget *parent)
{
    auto *view = new OrvelUnSelectableTextView(parent);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without wrapping or scroll bars the text view behaves like a one-line label.
    view->setLineWrapMode(QTextEdit::NoWrap);
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    view->document()->setDocumentMargin(2);
    return view;
}

void setPixelSize(QWidget *view, int size)
{
    QFont font = view->font();
    // QFont needs a pixel size above zero; a depth of 15 would otherwise give 15 - 15 = 0.
    font.setPixelSize(std::max(1, size));
    view->setFont(font);
}

QWidget *separatorView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(SeparatorColor, 1.0));
    view->setPalette(palette);
    view->hide();
    return view;
}

} // namespace

JOVePubBookContentsTableCell::JOVePubBookContentsTableCell(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    // The row is still hidden, so Qt holds the resize event back until it is shown, when the
    // children that resizeEvent uses exist.
    setGeometry(frame);
    // Centres the 26 pixel text in the height less 4: a row of 40 gives 36 * 0.5 - 13 = 5, counted
    // from the bottom.
    contentsY = int((frame.height() - 4) * 0.5 - 13);
    contentText = textView(this);
    pageText = textView(this);
    setPixelSize(contentText, 15);
    setPixelSize(pageText, 15);
    indexImageView = new QLabel(this);
    indexImageView->setPixmap(Images::named(QStringLiteral("viewermenu_icon_circle"), QSize(8, 8)));
    indexImageView->setScaledContents(true);
    place(indexImageView, QRectF(2, 14, 8, 8));
    indexImageView->hide();
    topSeparator = separatorView(this);
    botSeparator = separatorView(this);
    depth = -1;
    placeTexts();
    place(contentText, QRectF(10, 2, 225, 25));
    setTexts(colorWithHexValue(TextColor, 1.0));
}

void JOVePubBookContentsTableCell::place(QWidget *child, const QRectF &frame)
{
    child->setGeometry(FrameGeometry::fromBottomLeft(frame, height()));
}

// Clears both flags before a row is filled again, or the old position would still steer the
// separators.
void JOVePubBookContentsTableCell::initStatus()
{
    isFirst = false;
    isLast = false;
}

void JOVePubBookContentsTableCell::thisIsFirstItem()
{
    isFirst = true;
}

void JOVePubBookContentsTableCell::thisIsLastItem()
{
    isLast = true;
}

void JOVePubBookContentsTableCell::setBookContentsTableItem(const QVariantMap &item, bool currentToc,
                                                           int nextItemDepth)
{
    depth = item.value(QStringLiteral("depth")).toInt();
    nextDepth = nextItemDepth;
    // Reads depth and nextDepth, so both are stored first.
    setSeparatorView();
    setPixelSize(contentText, 15 - depth);
    m_title = item.value(QStringLiteral("text")).toString();
    setPixelSize(pageText, 14 - depth);
    // While the pages are counted an entry's page is not known yet (0).
    const int page = item.value(QStringLiteral("page")).toInt();
    pageText->setPlainText(page > 0 ? QString::number(page) : QString());
    placeTexts();
    // Comes last because it cuts the title, which needs the new text, font size and frame in
    // place.
    setSelected(currentToc);
}

void JOVePubBookContentsTableCell::placeTexts()
{
    const int indent = std::max(0, depth) * 15;
    const int pageX = std::max(0, width() - PageTextWidth - PageTextRightMargin);
    // The title ends at 235 at the latest, whatever its indent, and 4 pixels before the page
    // column. At depth 2 the indent is 30: a row 300 wide has pageX 252 and takes min(195, 208) =
    // 195, one 260 wide has pageX 212 and takes min(195, 168) = 168.
    const int titleWidth = std::max(0, std::min(225 - indent, pageX - 4 - (indent + 10)));
    place(contentText, QRectF(indent + 10, contentsY, titleWidth, 26));
    place(pageText, QRectF(pageX, contentsY, PageTextWidth, 26));
    place(topSeparator, QRectF(0, height() - 2, width(), 2));
    place(botSeparator, QRectF(0, 0, width(), 2));
}

void JOVePubBookContentsTableCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The list gives the row its own width, less its scroll bar.
    placeTexts();
    // Passes the present colour back in, so that a resize cuts the title anew without losing the
    // selection's colour.
    setTexts(contentText->palette().color(QPalette::Text));
}

void JOVePubBookContentsTableCell::setSeparatorView()
{
    topSeparator->hide();
    botSeparator->hide();
    // Deeper entries draw no line. For depths 0, 1, 0 the first row draws its bottom line, the
    // second none, and the third its top line, plus the bottom one when it is the last.
    if (depth != 0)
        return;
    if (!isFirst) {
        topSeparator->show();
        if (nextDepth > 0 || isLast)
            botSeparator->show();
    } else if (nextDepth != 0) {
        // Between two top-level rows the lower one's top line is enough, so the first row draws
        // none. The test also holds for -1, when no entry follows.
        botSeparator->show();
    }
}

void JOVePubBookContentsTableCell::setSelected(bool selected)
{
    if (selected) {
        setTexts(colorWithHexValue(SelectedColor, 1.0));
        // The dot is 8 wide from indent + 2, so it ends at indent + 10, just where the title
        // starts.
        place(indexImageView, QRectF(depth * 15 + 2, contentsY + 13, 8, 8));
        indexImageView->show();
        return;
    }
    indexImageView->hide();
    setTexts(colorWithHexValue(depth == 0 ? TextColor : DeepTextColor, 1.0));
}

QColor JOVePubBookContentsTableCell::contentTextColor() const
{
    return contentText->palette().color(QPalette::Text);
}

void JOVePubBookContentsTableCell::setTexts(const QColor &color)
{
    for (QTextEdit *view : {static_cast<QTextEdit *>(contentText), static_cast<QTextEdit *>(pageText)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Text, color);
        // A transparent base lets the row's background show through the text view.
        palette.setColor(QPalette::Base, Qt::transparent);
        view->setPalette(palette);
    }
    // One line, cut at the end when it is wider than the row.
    const int width = std::max(0, contentText->width() - 6);
    // Of the 6 pixels held back, 4 are the document margin of 2 on each side; a title 195 wide is
    // cut to 189.
    contentText->setPlainText(contentText->fontMetrics().elidedText(m_title, Qt::ElideRight, width));
}
