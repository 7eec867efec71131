#pragma once

#include "JOVPageSliderCell.h"
#include "WeakDelegate.h"

#include <QSlider>

#include <memory>

class JOVPageSliderDelegate;

// The EPUB viewer's page slider. A press tells the delegate that a slide
// starts (before the press moves the knob), a release that it finished
// (after the last value). A press on the track jumps to the pressed page.
// Every value the reader chooses in between goes out as `readerChangedValue`,
// the slider's action; values set from code send no action. The slider
// never takes the keyboard focus nor the wheel: the page owns both.
class JOVPageSlider : public QSlider {
    Q_OBJECT

public:
    explicit JOVPageSlider(QWidget *parent = nullptr);
    ~JOVPageSlider() override;

    JOVPageSliderCell *cell() const { return m_cell.get(); }
    // The slider is drawn by its own cell from the start.
    void awakeFromNib() {}

    JOVPageSliderDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(JOVPageSliderDelegate *delegate) { m_delegate.set(delegate); }

    int direction() const;
    // The cell takes the direction and the value becomes maximum - value,
    // so that the knob points at the same page seen from the other end.
    void setDirection(int direction);

    bool needsPanelToBecomeKey() const { return true; }
    // Whether the reader is sliding (between press and release).
    bool isSliding() const { return m_sliding; }
    // Whether the left button's release is being handled now.
    bool isReleasing() const { return m_releasing; }

signals:
    // The reader moved the slider (press jump or drag).
    void readerChangedValue();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    std::unique_ptr<JOVPageSliderCell> m_cell;
    WeakDelegate<JOVPageSliderDelegate> m_delegate;
    bool m_sliding = false;
    bool m_releasing = false;
};
