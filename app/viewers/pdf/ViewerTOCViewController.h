#pragma once

#include "ViewerTOCViewControllerDelegate.h"
#include "WeakDelegate.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

class OrvelButton;
class QLabel;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// The outline panel: the document's outline as a fully expanded tree, each
// entry with its title and page, the entry holding the current page marked.
// Choosing an entry takes the viewer to its page.
class ViewerTOCViewController : public QWidget {
    Q_OBJECT

public:
    // One outline entry; page is 1-based, 0 without a destination page.
    // The viewer's outline reader bounds the depth of these trees.
    struct Entry {
        QString title;
        int page = 0;
        QString uri;
        QList<Entry> children;
    };

    explicit ViewerTOCViewController(QWidget *parent = nullptr);

    void setDelegate(ViewerTOCViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    // The page count of the book: entries outside 1...n move nowhere.
    void setPageCount(int count) { m_pageCount = count; }

    // Fills the tree and marks the entry of the current page.
    void doStartWithSourceData(const QList<Entry> &sourceData, int currentPageNumber);
    void dismiss();

    // The marked entry's row, invalid when none; its page.
    QModelIndex indexObject() const { return m_indexObject; }
    int indexPage() const { return m_indexPage; }
    QModelIndex markedIndex() const;
    QTreeView *outlineView() const { return m_outlineView; }
    QStandardItemModel *model() const { return m_model; }
    // Chooses the entry at the row, as a click does.
    void selectEntry(const QModelIndex &index);

    QPointer<QWidget> titleView;
    QPointer<QLabel> titleLabel;
    QPointer<QWidget> tocMainView;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static QList<QStandardItem *> makeRows(const QList<Entry> &entries, int leafHeight);
    void updateMarks();

    WeakDelegate<ViewerTOCViewControllerDelegate> m_delegate;
    QTreeView *m_outlineView = nullptr;
    QStandardItemModel *m_model = nullptr;
    OrvelButton *m_closeButton = nullptr;
    QPersistentModelIndex m_indexObject;
    QPersistentModelIndex m_selectedObject;
    // The row drawn with the mark.
    QPersistentModelIndex m_markedRow;
    int m_indexPage = 0;
    int m_currentPage = 0;
    int m_pageCount = 0;
};
