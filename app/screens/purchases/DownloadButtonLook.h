#pragma once

#include <QString>

class CorePurchaseInfo;
class TarnoGhostButton;

// What a purchase or book-club row's download button shows for a record:
// the localisation key of its title, its outline type, its progress fill
// and whether it takes clicks. Every field is always given, so a row
// configured again for another record never keeps the previous record's
// look.
struct DownloadButtonLook {
    QString titleKey;
    int type = 2;
    double progress = 0.0;
    bool enabled = true;

    // "waiting" below 0.05, "downloading" up to below 0.95, "registering"
    // from 0.95.
    static QString titleKeyForProgress(double progress);

    // The look for a record. `installed`: its book is in the library.
    // `checkReady`: a record whose file is not on the store's servers yet
    // reads "preparing" (the purchase list's collapsed row and pane).
    static DownloadButtonLook forRecord(const CorePurchaseInfo &record, bool installed, bool checkReady);

    // Sets title (localised), type, progress and enabled state.
    void applyTo(TarnoGhostButton *button) const;

    bool operator==(const DownloadButtonLook &other) const = default;
};
