#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

// The eleven zoom steps of the image viewers: 0 whole page, 1 original
// size, 2 page width, then 25 % to 200 %. Titles, the zoom menu's items,
// the step chosen by the up and down buttons, and the scale a step gives a
// page in a page area.
class ZoomSteps {
public:
    static constexpr int Count = 11;
    static constexpr int PageWidth = 2;

    // The title of the zoom button for a step; null above 10 (the button
    // keeps its title).
    static QString title(int step);
    // The menu's items in the order of the steps.
    static QStringList menuTitles();

    // The first step strictly above and the last step strictly below a
    // percentage (the present scale × 100, in single precision).
    static int stepUp(float percent);
    static int stepDown(float percent);

    // The target size of a page of `rowSize` points (at scale 1.0) in a
    // page area of `areaSize`.
    static QSizeF targetSize(int step, const QSizeF &rowSize, const QSizeF &areaSize);
    // The scale for a step: the target width over the page width, rounded
    // down to a hundredth and at least 0.01. An unmeasured or empty page or
    // page area keeps `currentScale`.
    static double scaleFor(int step, const QSizeF &rowSize, const QSizeF &areaSize, double currentScale);
};
