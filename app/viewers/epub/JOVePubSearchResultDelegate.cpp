#include "JOVePubSearchResultDelegate.h"

#include "JOVePubSearchTabTableCell.h"

#include <QImage>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>

JOVePubSearchResultDelegate::JOVePubSearchResultDelegate(CellForRow cellForRow, int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cellForRow(std::move(cellForRow))
    , m_rowHeight(rowHeight)
{
}

void JOVePubSearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    JOVePubSearchTabTableCell *cell = m_cellForRow ? m_cellForRow(index.row()) : nullptr;
    if (!cell || option.rect.isEmpty())
        return;
    cell->setRowSize(option.rect.size());
    cell->setSelected(option.state.testFlag(QStyle::State_Selected));
    // The row view is drawn into a picture of its own first. Rendered
    // straight through the list's painter, its text views would be clipped
    // with the painter's clip shifted by the list's place in the window, and
    // the rows in the lower part of the list would stay blank.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QImage picture(QSize(int(std::ceil(option.rect.width() * ratio)), int(std::ceil(option.rect.height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    cell->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->drawImage(option.rect.topLeft(), picture);
}

QSize JOVePubSearchResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), m_rowHeight);
}
