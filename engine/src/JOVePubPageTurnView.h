#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

// The page-turn layer stack, painted as one overlay above the page area.
// It takes no input. Each layer keeps its frame (in the overlay's own
// coordinates, top-down), its image, its opacity and whether it is shown;
// the engine view lays them out for the leaf edge and fills them.
class JOVePubPageTurnView : public QWidget {
    Q_OBJECT

public:
    struct Layer {
        QRectF frame;
        QImage image;
        qreal opacity = 1.0;
        bool shown = false;
    };

    explicit JOVePubPageTurnView(QWidget *parent = nullptr);

    // The turning page's frames for leaf edge `e` (1 flat over the page, 0
    // turned over), bottom-left based like the capture view's frame `capture`
    // in its parent; `dual` for a two-page spread.
    struct Frames {
        QRectF leftPage, bottomPage, bottomPageShadow, topPage, topPageReverse, topPageReverseImage,
            topPageReverseShading, topPageShadow;
        qreal shadowOpacity = 0;
    };
    static Frames frames(float e, bool dual, const QRectF &capture);

    Layer leftPageLayer;
    Layer bottomPageLayer;
    // Frames of the sublayers are inside their holder's frame.
    Layer bottomPageShadowLayer;
    Layer topPageLayer;
    Layer topPageReverseLayer;
    Layer topPageReverseImageLayer;
    Layer topPageReverseOverlayLayer;
    Layer topPageReverseShadingLayer;
    Layer topPageShadowLayer;
    // The back of the leaf shows its image mirrored (single page).
    bool reverseMirrored = false;
    // White over the back of the leaf: 0 in a spread, 0.25 on a single page.
    qreal reverseOverlayAlpha = 0;

    bool anyShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
