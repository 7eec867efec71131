#pragma once

class ViewerThumbnailListViewController;

// What the thumbnail panel tells its viewer.
class ViewerThumbnailListViewControllerDelegate {
public:
    virtual ~ViewerThumbnailListViewControllerDelegate() = default;
    // The reader double-clicked the row of this 1-based page.
    virtual void viewerPageSelected(int page, ViewerThumbnailListViewController *controller) = 0;
    // The reader closed the panel; the viewer removes and releases it.
    virtual void viewerThumbnailTableViewDidClose(ViewerThumbnailListViewController *controller) = 0;
};
