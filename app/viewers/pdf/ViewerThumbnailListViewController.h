#pragma once

#include "ViewerThumbnailListBaseView.h"
#include "ViewerThumbnailListBaseViewDelegate.h"
#include "ViewerThumbnailListViewControllerDelegate.h"
#include "WeakDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

class OrvelButton;
class QLabel;
class QStandardItemModel;
class ViewerThumbnailListCellView;
class ViewerThumbnailTableView;

// The page thumbnail panel: a dimmed layer over the viewer with a box that
// lists every page of the open book as a small picture and its number. A
// click marks a row, a double click takes the viewer to that page, and a
// press on the dimmed area or the close button closes the panel. Everything
// is read from the content loader; PDF thumbnails are asked for when their
// row is first shown and kept per page, so a row never shows another page's
// picture.
class ViewerThumbnailListViewController : public QObject, public ViewerThumbnailListBaseViewDelegate {
    Q_OBJECT
public:
    explicit ViewerThumbnailListViewController(QWidget *parent = nullptr);
    ~ViewerThumbnailListViewController() override;

    // The panel's root view, which the viewer lays over its own.
    ViewerThumbnailListBaseView *view() const { return m_view; }

    ViewerThumbnailListViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ViewerThumbnailListViewControllerDelegate *delegate) { m_delegate.set(delegate); }

    // Fills the list from the loader; called right after setDelegate.
    void doStart();
    void startup();

    // Actions of the panel's buttons and list.
    void dismiss();
    void remove() {}
    void removeAll() {}
    void doublClicked();
    void tableViewSelectionDidChange();

    void closeViewerThumbnailTableView(ViewerThumbnailListBaseView *view) override;

    // Used by the rows' painter: a row is about to be shown (a PDF row asks
    // for its thumbnail once), and the decoded picture of a file if ready.
    void rowWillDisplay(int row);
    QImage pictureForPath(const QString &path);

    QStandardItemModel *model() const { return m_model; }

    QPointer<QWidget> contentView;
    QPointer<QLabel> viewTitle;
    QPointer<OrvelButton> deleteAllButton;
    QPointer<OrvelButton> deleteButton;
    QPointer<OrvelButton> closeButton;
    QPointer<QWidget> tableViewBorderBox;
    QPointer<ViewerThumbnailTableView> tableView;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutParts();

    QPointer<ViewerThumbnailListBaseView> m_view;
    WeakDelegate<ViewerThumbnailListViewControllerDelegate> m_delegate;
    QStandardItemModel *m_model = nullptr;
    ViewerThumbnailListCellView *m_cellView = nullptr;
    bool m_isPDF = false;
    QSet<int> m_requestedRows;
    QSet<QString> m_pendingPictures;
};
