/*
 * Draws a result row straight from two roles of the model index, without a widget per row. The
 * row's state picks the background, and the colour of the match is then chosen to suit it. The
 * searched text is shared by all rows, and setting it does not repaint the list by itself.
 */
#include "SearchTableCellView.h"

#include "ColorContrast.h"
#include "ColorPalette.h"

#include <QPainter>
#include <QTextLayout>

SearchTableCellView::SearchTableCellView(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Trimming shifts positions, so a match has to be looked up in this result and not in the raw
// snippet. A "\r\n" pair becomes two spaces.
QString SearchTableCellView::displaySnippet(const QString &snippet)
{
    QString text = snippet.trimmed();
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString SearchTableCellView::pageLabel(int pageIndex)
{
    return QStringLiteral("%1p").arg(pageIndex + 1);
}

QColor SearchTableCellView::matchColor(const QColor &background)
{
    return ColorContrast::legibleOn(colorWithHexValue(0x0E88DD, 1.0), background);
}

void SearchTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    QColor background = Qt::black;
    // Selected is tested first, so a selected row under the pointer keeps the selected colour.
    if (option.state & QStyle::State_Selected)
        background = colorWithHexValue(0x384A5D, 1.0);
    else if (option.state & QStyle::State_MouseOver)
        background = colorWithHexValue(0x4E6685, 1.0);
    painter->fillRect(option.rect, background);

    const QRect pageRect(option.rect.left() + 8, option.rect.top(), 50, option.rect.height());
    painter->setPen(Qt::white);
    painter->drawText(pageRect, Qt::AlignVCenter | Qt::AlignLeft,
                      pageLabel(index.data(PageRole).toInt()));

    const QString snippet = displaySnippet(index.data(SnippetRole).toString());
    QTextLayout layout(snippet, option.font);
    QTextCharFormat white;
    white.setForeground(Qt::white);
    QList<QTextLayout::FormatRange> formats{{0, int(snippet.size()), white}};
    // An empty search text would match at 0, so it is treated as no match. For "cat" in "The Cat
    // sat", at is 4 and three characters are coloured.
    const int at = m_searchText.isEmpty() ? -1 : snippet.indexOf(m_searchText, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        QTextCharFormat blue;
        blue.setForeground(matchColor(background));
        formats << QTextLayout::FormatRange{at, int(m_searchText.size()), blue};
    }
    layout.setFormats(formats);
    layout.beginLayout();
    // Only one line is laid out, and text that wraps past it is not drawn.
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(option.rect.width() - 70);
    layout.endLayout();
    const qreal y = option.rect.top() + (option.rect.height() - (line.isValid() ? line.height() : 0)) / 2;
    // A single word wider than the line can run over, and the clip keeps it inside the row.
    painter->setClipRect(option.rect);
    layout.draw(painter, QPointF(option.rect.left() + 62, y));
    painter->restore();
}

QSize SearchTableCellView::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // No width of its own: the list gives every row its whole width, also
    // after a scroller has taken part of it.
    return QSize(0, 50);
}
