#pragma once

#include "PdfSelection.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QUrl>

#include <functional>

class PdfPageRenderer;
class QTimer;
namespace Poppler {
class Document;
}

// The page view of the PDF viewer. It shows one row: a page, or in two-up
// mode a spread laid out by the book-style switch (on: page 1 alone on the
// right half, then (2,3) ...; off: (1,2), (3,4) ...). The row's size at
// scale 1.0 is its pages' crop boxes side by side; a zoom step turns into a
// scale by ZoomSteps. The rendered pages come from a PdfPageRenderer; the
// document given here (the content loader's) is only asked for sizes and
// links, on the GUI thread.
//
// Pointer input passes through the view to the viewer's input view, except
// for half a second after the viewer hands it a wheel event: then the view
// scrolls with the wheel and follows a click on a link itself.
//
// Whenever the page it shows changes it posts "changedPDFPage" with itself
// as the sender and {"currentPage": "%d"} (the 0-based index).
class TarnoPDFView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum DisplayMode { SinglePage, TwoUp };

    TarnoPDFView(const QRect &frame, Poppler::Document *document, const QString &filePath, QWidget *parent = nullptr);
    ~TarnoPDFView() override;

    Poppler::Document *document() const { return m_document; }
    // Takes the document away; the view then shows nothing.
    void setDocument(Poppler::Document *document);
    int pageCount() const;

    void setDisplayMode(DisplayMode mode);
    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplaysAsBook(bool asBook);
    bool displaysAsBook() const { return m_displaysAsBook; }

    // Goes to the page at a 0-based index (a negative index counts as 0; an
    // index at or past the end changes nothing) and measures its row.
    void setPageNumber(int index);
    int pageNumber() const { return m_pageNumber; }
    QSizeF currentPageRowSize() const { return m_rowSize; }

    // Applies a zoom step for a page area of `viewSize`; answers the view's
    // frame.
    QRect setScaleFactor(int step, const QSizeF &viewSize);
    double scaleFactor() const { return m_scale; }
    // The document's size at the present scale.
    QSizeF documentSize() const;

    bool isInteractive() const { return m_isInteractive; }
    void setIsInteractive(bool interactive);
    // The viewer's hand-over of a wheel event: opens the interactive window
    // and scrolls by the event.
    void scrollWheel(QWheelEvent *event);
    void scrollWheel(const QPoint &angleDelta, const QPoint &pixelDelta);
    // The interactive window's length (0.5 s); tests shorten it.
    static void setInteractiveIntervalForTests(int milliseconds);

    // Scroll points are bottom-left based: (0, verticalMaximum) is the top.
    void scrollToPoint(const QPointF &point);
    QPointF scrollPoint() const;

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

    void setCurrentSelection(const PdfSelection &selection);
    PdfSelection currentSelection() const { return m_currentSelection; }
    void setHighlightedSelections(const QList<PdfSelection> &selections);
    QList<PdfSelection> highlightedSelections() const { return m_highlighted; }

    // The shown pages' 0-based indexes and their rectangles in the viewport
    // (-1 for an empty half).
    QList<int> rowPages() const { return m_rowPages; }
    QRectF pageRectInViewport(int slot) const;
    // The shown page whose rectangle is nearest to the viewport point, -1
    // when the row shows no page.
    int pageNearestToPoint(const QPointF &point) const;
    // The point in normalised page coordinates (top-left origin).
    QPointF toPagePoint(int pageIndex, const QPointF &viewportPoint) const;

    // Called for a URI link clicked inside the interactive window.
    std::function<void(const QUrl &)> onClickLink;

    // Stops posting "changedPDFPage" and observing; the viewer calls it
    // before it drops the view.
    void clearMonitor();

    PdfPageRenderer *renderer() const { return m_renderer; }

signals:
    // A row was painted with every page's final image.
    void rowPainted(int pageIndex);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QList<int> rowFor(int index) const;
    QSizeF pageSize(int index) const;
    QList<QSizeF> slotSizes(const QList<int> &row) const;
    QRectF documentRectInViewport() const;
    QSize pixelSizeFor(int index) const;
    void updateScrollRanges();
    // Asks for the renders of the shown row once the present event is done,
    // so that a turn that also changes the mode or the zoom asks for the
    // final size only; a paint before then asks at once.
    void requestRenders();
    void sendRenderRequest();
    void post();

    Poppler::Document *m_document = nullptr;
    // Crop-box sizes asked of the document once per page: a paint and a
    // turn need them many times.
    mutable QHash<int, QSizeF> m_pageSizes;
    bool m_renderRequestPending = false;
    PdfPageRenderer *m_renderer = nullptr;
    DisplayMode m_displayMode = SinglePage;
    bool m_displaysAsBook = false;
    int m_pageNumber = -1;
    QList<int> m_rowPages;
    QSizeF m_rowSize;
    double m_scale = 1.0;
    bool m_isInteractive = false;
    bool m_monitoring = true;
    QTimer *m_timer = nullptr;
    QColor m_background = Qt::white;
    PdfSelection m_currentSelection;
    QList<PdfSelection> m_highlighted;
};
