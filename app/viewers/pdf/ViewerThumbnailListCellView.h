#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemModel;
class ViewerThumbnailListViewController;

// Paints the thumbnail panel's rows from the state kept in the model (one
// row per page; a PDF has hundreds): the row grey, the cell white or marked
// when selected, the page's picture and its page number. A picture is
// decoded off the GUI thread and the row repainted when it arrives.
class ViewerThumbnailListCellView : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role {
        PageNoRole = Qt::UserRole + 1,
        ThumnailFilePathRole,
        PdfThumnailFilePathRole,
    };
    static constexpr int kRowHeight = 120;
    static constexpr quint32 kSelectedColor = 0x919FB5;
    // The page number's slate, a shade darker than 0x2B394A so that it also
    // reads at 4.5:1 on the marked row's 0x919FB5.
    static constexpr quint32 kTextColor = 0x263342;
    static constexpr const char *kIdentifier = "VIEWER_THUMBNAIL_CELL_IMAGE_COLUMN";

    explicit ViewerThumbnailListCellView(ViewerThumbnailListViewController *controller, QObject *parent = nullptr);

    // The cell operations, on the row's state in the model.
    static void reset(QAbstractItemModel *model, const QModelIndex &index);
    static void setThumnailFilePath(QAbstractItemModel *model, const QModelIndex &index, const QString &path);
    static void setPdfThumnailFilePath(QAbstractItemModel *model, const QModelIndex &index, const QString &path);
    static void setPageNo(QAbstractItemModel *model, const QModelIndex &index, int pageNo);
    // The path the picture is read from: the PDF thumbnail once delivered,
    // else the image book's thumbnail file; null when neither is set.
    static QString picturePath(const QModelIndex &index);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr QSize kPictureSize = QSize(140, 100);

private:
    QPointer<ViewerThumbnailListViewController> m_controller;
};
