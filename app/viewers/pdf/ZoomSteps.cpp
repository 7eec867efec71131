/*
 * Turns zoom step numbers into titles, page sizes and scales, and a percentage into the
 * neighbouring step. The step numbers are written out separately in the titles, the two step
 * searches and targetSize(), so a changed step must be changed in all of them. The searches yield
 * only the percentage steps 3 to 10, while the fitting steps are reached by number. scaleFor()
 * checks the sizes before it calls targetSize(), which divides by them.
 */
#include "ZoomSteps.h"

#include "Localized.h"

#include <cmath>

QString ZoomSteps::title(int step)
{
    switch (step) {
    case 0:
        return Localized::string(QStringLiteral("FitToScreen"));
    case 1:
        return Localized::string(QStringLiteral("ViewOrginalSize"));
    case 2:
        return Localized::string(QStringLiteral("FitToWidth"));
    case 3:
        return QStringLiteral("25%");
    case 4:
        return QStringLiteral("50%");
    case 5:
        return QStringLiteral("75%");
    case 6:
        return QStringLiteral("100%");
    case 7:
        return QStringLiteral("125%");
    case 8:
        return QStringLiteral("150%");
    case 9:
        return QStringLiteral("175%");
    case 10:
        return QStringLiteral("200%");
    default:
        return QString();
    }
}

QStringList ZoomSteps::menuTitles()
{
    QStringList titles;
    for (int step = 0; step < Count; ++step)
        titles << title(step);
    return titles;
}

// The comparisons are strict, so a page at exactly 100 moves on to step 7 (125%), while 80 goes to
// step 6. From 175 upwards the answer stays 10.
int ZoomSteps::stepUp(float x)
{
    if (x < 25)
        return 3;
    if (x < 50)
        return 4;
    if (x < 75)
        return 5;
    if (x < 100)
        return 6;
    if (x < 125)
        return 7;
    if (x < 150)
        return 8;
    if (x < 175)
        return 9;
    return 10;
}

// Exactly 100 gives step 5 (75%), and 50 or less gives step 3.
int ZoomSteps::stepDown(float x)
{
    if (x > 200)
        return 10;
    if (x > 175)
        return 9;
    if (x > 150)
        return 8;
    if (x > 125)
        return 7;
    if (x > 100)
        return 6;
    if (x > 75)
        return 5;
    if (x > 50)
        return 4;
    return 3;
}

QSizeF ZoomSteps::targetSize(int step, const QSizeF &rowSize, const QSizeF &areaSize)
{
    const double w = rowSize.width();
    const double h = rowSize.height();
    const double W = areaSize.width();
    const double H = areaSize.height();
    switch (step) {
    case 0:
        // A 600 x 800 page in a 1000 x 600 area is bound by the height and becomes 450 x 600. In a
        // 400 x 600 area 450 is too wide, so the width binds: 400 x 533.3.
        if (w / h * H > W)
            return QSizeF(W, h / w * W);
        return QSizeF(w / h * H, H);
    case 2:
        return QSizeF(W, double(float(h / w)) * W);
    case 3:
        return rowSize * 0.25;
    case 4:
        return rowSize * 0.5;
    case 5:
        return rowSize * 0.75;
    case 7:
        return rowSize * 1.25;
    case 8:
        return rowSize * 1.5;
    case 9:
        return rowSize * 1.75;
    case 10:
        return rowSize * 2.0;
    // Steps 1 and 6 both mean the page's own size and end here, as does a number out of range.
    default:
        return rowSize;
    }
}

// The negated comparisons turn away NaN as well as zero and negative sizes.
double ZoomSteps::scaleFor(int step, const QSizeF &rowSize, const QSizeF &areaSize, double currentScale)
{
    // Until a page is measured, or for a page or area without size, there
    // is nothing to divide by: the step waits for the next layout.
    if (!(rowSize.width() > 0) || !(rowSize.height() > 0) || !(areaSize.width() > 0) || !(areaSize.height() > 0))
        return currentScale;
    // Only the width counts from here: 1000 over 600 is 166.67%, floored to 1.66, so the page does
    // not outgrow the area.
    const QSizeF target = targetSize(step, rowSize, areaSize);
    // A hair above the product keeps an exact 0.75 from flooring to 0.74.
    const double scale = std::floor(target.width() / rowSize.width() * 100.0 + 1e-9) / 100.0;
    return std::max(scale, 0.01);
}
