#pragma once

// What a tab screen may ask of the main window's content controller that
// hosts it: block the top bar while one of its modal panels is up.
class TabScreenHost {
public:
    virtual ~TabScreenHost() = default;
    // True shows the blocking view over the top bar, false hides it.
    virtual void blockBackground(bool block) = 0;
};
