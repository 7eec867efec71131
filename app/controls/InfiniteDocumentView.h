#pragma once

// The tiled document view of an endlessly scrolling area, as its clip view
// sees it. The viewers implement it; the clip view asks it to lay out its
// tiles after every change of the visible area.
class InfiniteDocumentView {
public:
    virtual ~InfiniteDocumentView() = default;
    virtual void layoutDocumentView() = 0;
};
