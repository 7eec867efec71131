#pragma once

class SearchProgressViewController;

// What the progress sheet asks of the search panel.
class SearchProgressViewControllerDelegate {
public:
    virtual ~SearchProgressViewControllerDelegate() = default;
    virtual void searchProgressViewControllerDidStopSearch(SearchProgressViewController *sheet) = 0;
    virtual void searchProgressViewControllerDidCose(SearchProgressViewController *sheet) = 0;
};
