#pragma once

#include "BaseImageBaseView.h"

// A page container that answers the page-mode and page operations itself,
// with its base class's behaviour. Kept as a seam for a container with
// other page loading; the comic viewer uses the base class.
class ComicImageBaseView : public BaseImageBaseView {
    Q_OBJECT
public:
    using BaseImageBaseView::BaseImageBaseView;

    void setPageMode(int mode, const QSizeF &baseSize) override;
    void setSinglePage(int page) override;
    void setLeftPage(int leftPage, int rightPage) override;
};
