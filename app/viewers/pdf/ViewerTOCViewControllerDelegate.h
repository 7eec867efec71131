#pragma once

#include <QString>

class ViewerTOCViewController;

// What the outline panel asks of the PDF viewer.
class ViewerTOCViewControllerDelegate {
public:
    virtual ~ViewerTOCViewControllerDelegate() = default;
    // The chosen entry leads to this 1-based page.
    virtual void gotoPDFPageNumber(int page, ViewerTOCViewController *panel) = 0;
    // The chosen entry has an action of another kind (a web address).
    virtual void doPDFAction(const QString &action, ViewerTOCViewController *panel) = 0;
    virtual void viewerTOCViewDidClose(ViewerTOCViewController *panel) = 0;
};
