#pragma once

#include "PdfSelection.h"

#include <QList>

class SearchViewController;

// What the search panel asks of the PDF viewer.
class SearchViewControllerDelegate {
public:
    virtual ~SearchViewControllerDelegate() = default;
    // A match, the moment it is found: the page view's current selection.
    virtual void colorPDFText(const PdfSelection &selection, SearchViewController *panel) = 0;
    // Every match at the end of a find; none when a find begins.
    virtual void highlightSelections(const QList<PdfSelection> &selections, SearchViewController *panel) = 0;
    // A result was chosen: move to this 1-based page.
    virtual void viewerPageSelected(int page, SearchViewController *panel) = 0;
    virtual void searchViewControllerDidClose(SearchViewController *panel) = 0;
};
