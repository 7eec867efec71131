#pragma once

#include <QColor>
#include <QWidget>

// The small filled triangle that points up from a detail pane or an open
// row's detail at the item it belongs to.
class UpArrowView : public QWidget {
public:
    UpArrowView(const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
