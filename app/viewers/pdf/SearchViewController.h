#pragma once

#include "OrvelAccountMagamentAlert.h"
#include "PdfSelection.h"
#include "SearchProgressViewControllerDelegate.h"
#include "SearchViewControllerDelegate.h"
#include "WeakDelegate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class CoreBookInfo;
class PdfTextFinder;
class QLabel;
class QLineEdit;
class QListView;
class QStandardItemModel;
#include "SearchProgressViewController.h"
class SearchTableCellView;

// The search panel of the PDF viewer: a search field, a list of matches
// (page and snippet) that grows while the find runs, a progress sheet that
// can be put away without ending the find, and the alert for a text that
// is too short. A click on a result takes the viewer to its page.
class SearchViewController : public QWidget,
                             public SearchProgressViewControllerDelegate,
                             public OrvelAccountMagamentAlertDelegate {
    Q_OBJECT

public:
    // The book is the open PDF book; its file is searched by a finder of
    // the panel's own.
    SearchViewController(const std::shared_ptr<CoreBookInfo> &book, QWidget *parent = nullptr);
    ~SearchViewController() override;

    void setDelegate(SearchViewControllerDelegate *delegate) { m_delegate.set(delegate); }

    void search();
    void searchTextClear();
    void close();
    void makeKeyView();
    void doublClicked(int row);

    void alertButtonReturn(qint64 code) override;
    void searchProgressViewControllerDidStopSearch(SearchProgressViewController *sheet) override;
    void searchProgressViewControllerDidCose(SearchProgressViewController *sheet) override;

    QList<PdfSelection> selectionList() const { return m_selectionList; }
    SearchProgressViewController *progressViewController() const { return m_progress; }
    OrvelAccountMagamentAlert *searchResultAlert() const { return m_alert; }
    PdfTextFinder *finder() const { return m_finder; }
    QStandardItemModel *model() const { return m_model; }

    QPointer<QWidget> titleView;
    QPointer<QLabel> titleLabel;
    QPointer<QWidget> searchView;
    QPointer<QLineEdit> searchTextInput;
    QPointer<QWidget> searchbackgroundField;
    QPointer<QListView> tableView;
    QPointer<QWidget> searchMainView;
    QPointer<QWidget> uBlockActionBaseAlertView;
    QPointer<QLabel> searchEmptyLb;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void documentDidBeginDocumentFind(int pageCount);
    void documentDidEndPageFind(int pageIndex, const QList<PdfSelection> &matches);
    void documentDidEndDocumentFind();
    void removeProgress();

    WeakDelegate<SearchViewControllerDelegate> m_delegate;
    std::shared_ptr<CoreBookInfo> m_book;
    PdfTextFinder *m_finder = nullptr;
    QStandardItemModel *m_model = nullptr;
    SearchTableCellView *m_cell = nullptr;
    QList<PdfSelection> m_selectionList;
    QPointer<SearchProgressViewController> m_progress;
    QPointer<OrvelAccountMagamentAlert> m_alert;
};
