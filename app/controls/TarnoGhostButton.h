#pragma once

#include "OrvelButton.h"

class TarnoGhostButtonCell;

// The drawn outline button (see TarnoGhostButtonCell): type, progress and
// border colour are its cell's.
class TarnoGhostButton : public OrvelButton {
    Q_OBJECT
public:
    explicit TarnoGhostButton(QWidget *parent = nullptr);

    TarnoGhostButtonCell *ghostCell() const;

    // Both redraw.
    void setTarnoButtonType(int type);
    int tarnoButtonType() const;
    void setProgress(double progress);
    double progress() const;
    // Shows at the next redraw.
    void setBorderColor(const QColor &color);
    QColor borderColor() const;
};
