#pragma once

#include "ViewerPageSliderCell.h"
#include "ViewerPageSliderDelegate.h"
#include "WeakDelegate.h"

#include <QSlider>

#include <memory>


// The image viewers' page slider. A press reports the start of a slide to the
// delegate, the release its end; in between every value the reader chooses
// (the press jump and the drag) goes out as pageSliding. Values set from code
// send nothing. The slider never takes the keyboard focus: the viewer's arrow
// keys turn pages.
class ViewerPageSlider : public QSlider {
    Q_OBJECT
public:
    explicit ViewerPageSlider(QWidget *parent = nullptr);
    ~ViewerPageSlider() override;

    ViewerPageSliderCell *cell() const { return m_cell.get(); }

    ViewerPageSliderDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ViewerPageSliderDelegate *delegate) { m_delegate.set(delegate); }

    int direction() const;
    // Takes the direction and mirrors the value to maximum - value, so that
    // the knob keeps pointing at the same page seen from the other end.
    void setDirection(int direction);

signals:
    // The reader moved the slider to `value`.
    void pageSliding(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    std::unique_ptr<ViewerPageSliderCell> m_cell;
    WeakDelegate<ViewerPageSliderDelegate> m_delegate;
    bool m_readerSliding = false;
};
