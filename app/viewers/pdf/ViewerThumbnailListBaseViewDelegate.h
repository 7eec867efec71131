#pragma once

class ViewerThumbnailListBaseView;

// Told when the reader presses the dimmed area around the thumbnail box.
class ViewerThumbnailListBaseViewDelegate {
public:
    virtual ~ViewerThumbnailListBaseViewDelegate() = default;
    virtual void closeViewerThumbnailTableView(ViewerThumbnailListBaseView *view) = 0;
};
