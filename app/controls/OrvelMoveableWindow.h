#pragma once

#include <QDialog>

// A window that the user moves by dragging its background; it can be run
// modally (through the modal service) like any dialog.
class OrvelMoveableWindow : public QDialog {
    Q_OBJECT
public:
    explicit OrvelMoveableWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    bool isMovableByWindowBackground() const { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
