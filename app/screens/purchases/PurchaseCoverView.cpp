/*
 * Shows a cover file at the label's size, or the "no-image" picture when the file is absent or
 * unreadable; a new path and a resize both end in refresh(), which reads the file again.
 */
#include "PurchaseCoverView.h"

#include "Images.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

PurchaseCoverView::PurchaseCoverView(QWidget *parent) : QLabel(parent)
{
    setScaledContents(true);
}

void PurchaseCoverView::setThumbnailPath(const QString &path)
{
    m_thumbnailPath = path;
    refresh();
}

void PurchaseCoverView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void PurchaseCoverView::refresh()
{
    // An empty size gives nothing to scale to, so 60 by 80 is used instead.
    const QSize target = size().isEmpty() ? QSize(60, 80) : size();
    if (!m_thumbnailPath.isEmpty() && QFileInfo(m_thumbnailPath).isFile()) {
        QImageReader reader(m_thumbnailPath);
        reader.setScaledSize(target);
        const QImage image = reader.read();
        if (!image.isNull()) {
            setPixmap(QPixmap::fromImage(image));
            return;
        }
    }
    setPixmap(Images::named(QStringLiteral("no-image"), target));
}
