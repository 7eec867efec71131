#pragma once

#include <QWidget>

// The rubber band of the grid: a translucent dark rectangle with a white edge.
class OCVSelectionFrameView : public QWidget {
    Q_OBJECT
public:
    explicit OCVSelectionFrameView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
