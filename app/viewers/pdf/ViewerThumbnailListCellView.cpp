/*
 * Keeps a thumbnail row's state in model roles and paints the row from them. The controller fills
 * the roles through the static setters, and paint() reads them back. On its way paint() tells the
 * controller which row is showing, which is what starts a PDF row's thumbnail. The picture is
 * fetched from the controller on each paint, so a row whose picture is not ready shows its number
 * alone until a later repaint.
 */
#include "ViewerThumbnailListCellView.h"

#include "ColorPalette.h"
#include "PageImageCache.h"
#include "ViewerThumbnailListViewController.h"
#include "ViewerThumbnailTableRowView.h"
#include "ViewerThumbnailTableView.h"

#include <QAbstractItemModel>
#include <QPainter>

ViewerThumbnailListCellView::ViewerThumbnailListCellView(ViewerThumbnailListViewController *controller,
                                                         QObject *parent)
    : QStyledItemDelegate(parent)
    , m_controller(controller)
{
}

// With both paths emptied, picturePath() returns null and paint() draws no picture until a path is
// set again.
void ViewerThumbnailListCellView::reset(QAbstractItemModel *model, const QModelIndex &index)
{
    model->setData(index, QString(), ThumnailFilePathRole);
    model->setData(index, QString(), PdfThumnailFilePathRole);
    model->setData(index, QString(), Qt::DisplayRole);
    model->setData(index, 0, PageNoRole);
}

void ViewerThumbnailListCellView::setThumnailFilePath(QAbstractItemModel *model, const QModelIndex &index,
                                                      const QString &path)
{
    model->setData(index, path, ThumnailFilePathRole);
}

void ViewerThumbnailListCellView::setPdfThumnailFilePath(QAbstractItemModel *model, const QModelIndex &index,
                                                         const QString &path)
{
    model->setData(index, path, PdfThumnailFilePathRole);
}

void ViewerThumbnailListCellView::setPageNo(QAbstractItemModel *model, const QModelIndex &index, int pageNo)
{
    model->setData(index, pageNo, PageNoRole);
    // paint() draws the display text, not PageNoRole, so the two are written together.
    model->setData(index, QString::number(pageNo), Qt::DisplayRole);
}

QString ViewerThumbnailListCellView::picturePath(const QModelIndex &index)
{
    const QString pdf = index.data(PdfThumnailFilePathRole).toString();
    if (!pdf.isEmpty())
        return pdf;
    const QString image = index.data(ThumnailFilePathRole).toString();
    return image.isEmpty() ? QString() : image;
}

QSize ViewerThumbnailListCellView::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // A row spans the list's visible width.
    const int width = m_controller && m_controller->tableView ? m_controller->tableView->viewport()->width() : 200;
    return QSize(width, kRowHeight);
}

void ViewerThumbnailListCellView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    painter->save();
    ViewerThumbnailTableRowView::drawBackground(*painter, option.rect);
    // The inset leaves a grey margin round the cell. A row of 120 gives a cell 112 high, so a
    // picture 100 high has 6 pixels above and below.
    const QRect cell = option.rect.adjusted(6, 4, -6, -4);
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(cell, selected ? colorWithHexValue(kSelectedColor, 1.0) : QColor(Qt::white));

    // Has to come on each paint, as the view gives no other sign that a row is visible; the
    // controller ignores rows it has already asked for.
    if (m_controller)
        m_controller->rowWillDisplay(index.row());

    const QString path = picturePath(index);
    if (!path.isEmpty() && m_controller) {
        const QImage picture = m_controller->pictureForPath(path);
        if (!picture.isNull()) {
            // A 600 x 800 picture becomes 75 x 100 and starts 40 + 32 pixels into the cell,
            // centred in the picture area.
            const QSize fitted = picture.size().scaled(kPictureSize, Qt::KeepAspectRatio);
            const QRect target(cell.x() + 40 + (kPictureSize.width() - fitted.width()) / 2,
                               cell.y() + (cell.height() - fitted.height()) / 2, fitted.width(), fitted.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter->drawImage(target, picture);
        }
    }

    painter->setPen(colorWithHexValue(kTextColor, 1.0));
    QFont font = option.font;
    font.setPixelSize(14);
    painter->setFont(font);
    // The number's column ends 36 pixels into the cell, ahead of the picture area at 40.
    painter->drawText(QRect(cell.x() + 4, cell.y(), 32, cell.height()), Qt::AlignCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
