#pragma once

#include <QColor>
#include <QWidget>

// A coloured area that moves its window when dragged, with the pointing-hand
// cursor over it.
class OrvelMoveableView : public QWidget {
    Q_OBJECT
public:
    // Transparent until a colour is set.
    explicit OrvelMoveableView(QWidget *parent = nullptr);

    // Redraws.
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    bool isMouseDownCanMoveWindow() const { return true; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_backgroundColor = Qt::transparent;
};
