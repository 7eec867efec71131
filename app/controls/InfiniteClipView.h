#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// The clip view of an endlessly scrolling area. Its bounds origin is the
// scroll position inside the document view's frame; whenever the visible
// area comes within 500 pixels of a document edge, it shifts both
// coordinate systems on the next turn of the event loop so that the same
// content stays in view while the visible area returns to the middle.
class InfiniteClipView : public QWidget {
    Q_OBJECT
public:
    explicit InfiniteClipView(QWidget *parent = nullptr);

    // The document widget (a child of the clip view); when it implements
    // InfiniteDocumentView it is laid out after every geometry change.
    void setDocumentView(QWidget *view);
    QWidget *documentView() const { return m_documentView; }
    // The document's frame in the clip view's bounds coordinates.
    void setDocumentFrame(const QRectF &frame);
    QRectF documentFrame() const;
    // The document's own bounds origin, moved by each recentre.
    QPointF documentBoundsOrigin() const { return m_documentBoundsOrigin; }

    QRectF bounds() const;
    // Sets the bounds origin as it stands.
    void scrollToPoint(const QPointF &point);

    QPointF internal_clipRecenterOffset() const;
    void internal_scheduleRecenter();
    void recenterClipView();
    void internal_viewGeometryChanged();

    bool inRecenter() const { return m_inRecenter; }
    void setInRecenter(bool value) { m_inRecenter = value; }
    bool recenterScheduled() const { return m_recenterScheduled; }
    void setRecenterScheduled(bool value) { m_recenterScheduled = value; }

    static constexpr qreal kRecenterMargin = 500;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeDocument();

    QPointer<QWidget> m_documentView;
    QRectF m_documentFrame;
    QPointF m_boundsOrigin;
    QPointF m_documentBoundsOrigin;
    bool m_inRecenter = false;
    bool m_recenterScheduled = false;
};
