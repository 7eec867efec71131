#pragma once

#include "TarnoCounterButton.h"

#include <QString>

// A shelf's book count in the sidebar. The badge grows with the count's
// digits (a circle up to two, then a wider ellipse): the button is made as
// wide as what it draws, so that no badge is cut, and it ends at `right`
// whatever the count, as the shelf rows' other controls do.
inline void placeShelfCount(TarnoCounterButton *count, int right, int y)
{
    if (!count)
        return;
    const qsizetype digits = QString::number(count->counter()).size();
    const int width = digits <= 2 ? 30 : digits == 3 ? 34 : 35;
    count->setGeometry(right - width, y, width, 20);
}
