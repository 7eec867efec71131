#pragma once

#include <QList>

#include <memory>

class CoreBookAnnotation;

// What the bookmark list asks of its viewer.
class ViewerScrapListViewControllerDelegate {
public:
    virtual ~ViewerScrapListViewControllerDelegate() = default;
    // A row was chosen outside edit mode: move to that 1-based page.
    virtual void pageMove(int page) = 0;
    // The records removed by a confirmed deletion (possibly none).
    virtual void bookMarkEditComplete(const QList<std::shared_ptr<CoreBookAnnotation>> &deleted) = 0;
    virtual void closeScrapListView() = 0;
    // Confirmations; on yes the viewer calls the matching delete operation.
    virtual void showDeleteBookmarkAlert() = 0;
    virtual void showDeleteAllAlert() = 0;
    virtual void showDeleteSelectedItemAlert() = 0;
};
