// What the main view controller's files share: factory slots, progress counters, late release.
#pragma once

#include "MainViewController.h"

class QObject;

namespace MainViewControllerPrivate {

struct Factories {
    MainViewController::TabScreenFactory myLibrary;
    MainViewController::TabScreenFactory purchaseList;
    MainViewController::TabScreenFactory bookClubList;
    MainViewController::ViewerFactory epub;
    MainViewController::ViewerFactory pdf;
    MainViewController::ViewerFactory comic;
};

Factories &factories();

MainViewController::ViewerFactory &viewerSlot(MainViewController::ViewerKind kind);

// The three run-long counters of the download button's progress (progress,
// cancel and finish callbacks), shared by every controller.
int &progressCounter();
int &cancelCounter();
int &finishCounter();

// Releases an object that may be inside one of its own handlers.
void releaseLater(QObject *object);

} // namespace MainViewControllerPrivate
