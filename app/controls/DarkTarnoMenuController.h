#pragma once

#include "TarnoMenuController.h"

// The dark drop-down list: narrower dark rows, and separators (empty titles)
// that divide the list into groups with a check mark each.
class DarkTarnoMenuController : public TarnoMenuController {
    Q_OBJECT
public:
    // The dark list with its own dark background.
    static DarkTarnoMenuController *initWithNibName(const QString &nibName, QWidget *onView, QWidget *forButton);
    // The dark list made the light list's way: no background of its own.
    static DarkTarnoMenuController *initWithNibName(const QString &nibName, QWidget *onView, QWidget *forButton,
                                                    bool viewer);

    // An empty title adds a separator.
    void addMenuItem(const QString &title) override;

private:
    DarkTarnoMenuController(QWidget *onView, QWidget *forButton, bool viewer);
};
