#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class QToolButton;

// The one popup that carries every selection menu of the engine view. It
// closes on a click outside it (which it swallows, so the click turns no
// page) and when its window loses activation. Its background is a coloured
// panel inset one pixel inside a frame line.
class JOVePubPopover : public QWidget {
    Q_OBJECT

public:
    explicit JOVePubPopover(QWidget *parent = nullptr);

    // The menu shown; the popup takes the menu's size. The menu stays owned
    // by whoever made it and is only borrowed while shown.
    void setContentViewController(QWidget *content);
    QWidget *contentViewController() const { return m_content; }
    void setContentSize(const QSize &size);

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;

    // Opens at a rectangle given bottom-left based in `view`: below the
    // rectangle when `below`, above it otherwise, centred on it.
    void showRelativeToRect(const QRectF &rect, QWidget *view, bool below);
    void close();
    bool isShown() const { return isVisible(); }
    // Where the popup was last placed, in global coordinates.
    QRect placedGeometry() const { return m_placed; }
    // Where a popup of `placed` (global) goes so that it lies inside
    // `window`; a popup larger than the window keeps to its top left.
    static QPoint keptInside(const QRect &placed, const QWidget *window);

    std::function<void()> didShow;
    std::function<void()> didClose;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QList<QToolButton *> buttons() const;
    void moveFocus(int step);

    QPointer<QWidget> m_content;
    QColor m_background;
    QRect m_placed;
};
