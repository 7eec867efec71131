#pragma once

#include "ViewerScrapListViewControllerDelegate.h"
#include "WeakDelegate.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class CoreBookAnnotation;
class OrvelButton;
class QVBoxLayout;
class ScraplistTableCellView;

// The bookmark list panel of the PDF and comic viewers. One row per page
// bookmark, sorted by page; a click moves the viewer, and in edit mode the
// reader ticks rows and deletes them after the viewer's confirmation. The
// removed records go back to the viewer, which deletes them from storage.
//
// The bookmarks, the pictures and the tick states are three lists of one
// length whose entry i always belongs to the same bookmark.
class ViewerScrapListViewController : public QWidget {
    Q_OBJECT
public:
    using BookmarkList = QList<std::shared_ptr<CoreBookAnnotation>>;

    explicit ViewerScrapListViewController(QWidget *parent = nullptr);
    ~ViewerScrapListViewController() override;

    ViewerScrapListViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ViewerScrapListViewControllerDelegate *delegate) { m_delegate.set(delegate); }

    // The panel's height constant is 50 whether the page history shows or not.
    void redoUndoCheck(bool showing);
    // Fills the panel with copies of the bookmarks and their pictures (maps
    // with "pageNo" and "image"; for a PDF book the image is empty text).
    void doStartWithSourceData(const BookmarkList &bookmarks, const QList<QVariantMap> &imageArray);
    // Gives the rows of a page the picture that has arrived for it.
    void showPagePicture(int page, const QImage &picture);

    // Deletions the viewer has confirmed.
    void deleteBookmarkInCell();
    void deleteAll();
    void deleteSelectedItems();

    // Actions of the panel's buttons and rows.
    void onEdit();
    void bookMarkPageAllDelete();
    void bookMarkPageSelectDelete();
    void close();
    void checkBoxClick(QWidget *sender);
    void cellInsideDelete(QWidget *sender);
    // The reader chose a row (-1: none).
    void tableViewSelectionDidChange(int row);
    // Applies the edit button's look: 1 done (footer shown), else edit.
    void editButtonSetting(int mode);

    const BookmarkList &pageBookMark() const { return m_pageBookMark; }
    const QList<QVariantMap> &pageImageArray() const { return m_pageImageArray; }
    const QStringList &onCheckBox() const { return m_onCheckBox; }
    bool isEdited() const { return m_isEdited; }
    int selecteRow() const { return m_selecteRow; }
    int selecteRowForAlert() const { return m_selecteRowForAlert; }
    void setSelecteRowForAlert(int row) { m_selecteRowForAlert = row; }
    int footerViewHeight() const { return m_footerViewHeight; }
    int viewHeight() const { return m_viewHeight; }
    int rowCount() const { return int(m_rows.size()); }
    ScraplistTableCellView *rowView(int row) const;

    QPointer<QWidget> titleView;
    QPointer<QWidget> footerView;
    QPointer<QWidget> scrapListMainView;
    QPointer<QScrollArea> scraplistTableview;
    QPointer<OrvelButton> editButton;
    QPointer<OrvelButton> allDeleteButton;
    QPointer<OrvelButton> selectDeleteButton;
    QPointer<OrvelButton> closeButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reloadData();
    void bookMarkEditComplete();
    int rowOfView(QWidget *sender) const;
    bool validRow(int row) const { return row >= 0 && row < m_pageBookMark.size(); }
    void removeEntry(int row);
    void layoutParts();

    WeakDelegate<ViewerScrapListViewControllerDelegate> m_delegate;
    BookmarkList m_pageBookMark;
    QList<QVariantMap> m_pageImageArray;
    QStringList m_onCheckBox;
    BookmarkList m_deleteScrapList;
    bool m_isEdited = false;
    int m_selecteRow = -1;
    int m_selecteRowForAlert = -1;
    int m_footerViewHeight = 0;
    int m_viewHeight = 50;

    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<ScraplistTableCellView *> m_rows;
};
