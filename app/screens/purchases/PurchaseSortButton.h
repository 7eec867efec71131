#pragma once

#include "OrvelButton.h"

// A sort title of the list's header: the title on the left and, right of
// it, the direction arrow at its own small size, in the skin the state
// chooses. A plain skinned button would stretch the arrow over the whole
// title.
class PurchaseSortButton : public OrvelButton {
    Q_OBJECT
public:
    static constexpr int ArrowSize = 10;

    explicit PurchaseSortButton(QWidget *parent = nullptr);

    // Where the arrow is drawn; empty without a skin.
    QRect arrowRect() const;
    // The width of the title and its arrow: the button answers no more of
    // its column than it shows.
    int contentWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int titleWidth() const;
};
