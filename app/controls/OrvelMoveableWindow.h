#pragma once

#include <QWidget>

// A window that the user moves by dragging its background.
class OrvelMoveableWindow : public QWidget {
    Q_OBJECT
public:
    explicit OrvelMoveableWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    bool isMovableByWindowBackground() const { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
