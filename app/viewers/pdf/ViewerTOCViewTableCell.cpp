#include "ViewerTOCViewTableCell.h"

#include "ColorPalette.h"
#include "Images.h"

#include <QPainter>

void ViewerTOCViewTableCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    painter->save();
    const bool marked = index.data(MarkedRole).toBool();
    const QRect rect = option.rect;
    if (marked) {
        const QPixmap mark = Images::named(QStringLiteral("contents_button_bottomdot"), QSize(8, 8));
        painter->drawPixmap(rect.left() - 12, rect.center().y() - 4, mark);
    }
    // Entries read on the list's white ground (the pale grey of old read at 2.4:1).
    painter->setPen(colorWithHexValue(marked ? 0x006DD3 : 0x3E5670, 1.0));
    // The marked entry's blue keeps its strength only in heavier strokes:
    // thin ones blend into the white and read at 4:1.
    if (marked) {
        QFont font = painter->font();
        font.setBold(true);
        painter->setFont(font);
    }
    const QRect pageRect(rect.right() - 50, rect.top(), 44, rect.height());
    const QRect titleRect(rect.left() + 4, rect.top(), rect.width() - 60, rect.height());
    // Titles come from the book: drawn as plain text, elided.
    const QString title = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                            titleRect.width());
    painter->drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
    painter->drawText(pageRect, Qt::AlignVCenter | Qt::AlignRight, QString::number(index.data(PageRole).toInt()));
    painter->restore();
}

QSize ViewerTOCViewTableCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QSize(option.rect.width(), index.data(HeightRole).toInt() > 0 ? index.data(HeightRole).toInt() : 49);
}
