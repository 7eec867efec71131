#pragma once

#include "PageImageCache.h"
#include "TarnoImageView.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWidget>

// The page container of the comic viewer, the document of its scroll view:
// one page picture (mode 1) or a spread of two side by side (mode 2) on a
// white ground. It keeps the base size (one page at 100 %) and the zoom
// step and sizes itself and its pictures for a step and a visible area.
//
// Pages are found through the shared content loader and decoded by the
// page image cache off the GUI thread, at each picture's pixel size: a
// cached image is set at once, any other arrives later, and a newer request
// for the same picture supersedes the older one.
class BaseImageBaseView : public QWidget {
    Q_OBJECT
public:
    explicit BaseImageBaseView(const QRect &frame, QWidget *parent = nullptr);
    ~BaseImageBaseView() override;

    // Builds the pictures of the mode (1 or 2) with the base size; the mode
    // already set changes nothing, not even the base size.
    virtual void setPageMode(int mode, const QSizeF &baseSize);
    // Shows a page in the single picture; until its image arrives, or when
    // the page yields none, the picture keeps the image it had. Nothing in
    // mode 2.
    virtual void setSinglePage(int page);
    // Shows a spread; 0 or a page past the end leaves that half white, as
    // does a page that yields no image. Nothing in mode 1.
    virtual void setLeftPage(int leftPage, int rightPage);

    // Sizes the container for a zoom step in a visible area (origin kept)
    // and answers its frame. Modes other than 1 and 2 only keep the step.
    QRect setScaleFactor(int step, const QSizeF &viewSize);
    // Sets the frame and lays the pictures out.
    void setFrame(const QRect &frame);

    int pageMode() const { return m_pageMode; }
    int scaleFactor() const { return m_scaleFactor; }
    QSizeF originalImageSize() const { return m_baseSize; }
    TarnoImageView *singlePage() const { return m_singlePage; }
    TarnoImageView *leftPage() const { return m_leftPage; }
    TarnoImageView *rightPage() const { return m_rightPage; }

    // The page whose image a picture shows (0 for none).
    int shownPage(const TarnoImageView *picture) const;

    // Decodes pages into the cache at the size a picture of this container
    // shows them now, so that a turn to them is immediate.
    void prefetchPages(const QList<int> &pages);

    // The size a step gives the container in `mode`; an empty size where
    // the base size cannot be divided by.
    static QSizeF sizeForStep(int mode, int step, const QSizeF &baseSize, const QSizeF &viewSize);

    // The cache the pages go through; the application's unless a test or a
    // benchmark sets its own.
    void setImageCache(PageImageCache *cache) { m_cache = cache; }
    PageImageCache *imageCache() const;

signals:
    // A page image was set on a picture (or a spread side was cleared).
    void pageImageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum Side { Single, Left, Right };
    void layoutPictures();
    TarnoImageView *picture(Side side) const;
    QSize pixelSize(const TarnoImageView *picture) const;
    void load(Side side, int page, bool clearOnFailure);
    void reloadShownPages();

    int m_pageMode = 0;
    QSizeF m_baseSize;
    int m_scaleFactor = 0;
    QPointer<TarnoImageView> m_singlePage;
    QPointer<TarnoImageView> m_leftPage;
    QPointer<TarnoImageView> m_rightPage;
    // Per side: the page asked for, the page shown, the pending request.
    int m_requested[3] = {0, 0, 0};
    int m_shown[3] = {0, 0, 0};
    int m_requestId[3] = {0, 0, 0};
    bool m_clearOnFailure[3] = {false, false, false};
    QPointer<PageImageCache> m_cache;
};
