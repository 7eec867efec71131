/*
 * Turns a record's state into a button's appearance in two steps: forRecord works out a plain
 * value without touching a widget, and applyTo writes that value to the button.
 */
#include "DownloadButtonLook.h"

#include "CorePurchaseInfo.h"
#include "Localized.h"
#include "TarnoGhostButton.h"

namespace {
constexpr double WaitingBelow = 0.05;
constexpr double RegisteringFrom = 0.95;
} // namespace

QString DownloadButtonLook::titleKeyForProgress(double progress)
{
    if (progress < WaitingBelow)
        return QStringLiteral("waiting");
    if (progress < RegisteringFrom)
        return QStringLiteral("downloading");
    return QStringLiteral("registering");
}

DownloadButtonLook DownloadButtonLook::forRecord(const CorePurchaseInfo &record, bool installed, bool checkReady)
{
    // The library is asked before cellType, so a book already there reads "open" even if its
    // record still says waiting or downloading.
    if (installed)
        return {QStringLiteral("open"), 1, 0.0, true};
    if (checkReady && !record.readyToDownload())
        return {QStringLiteral("preparing"), 4, 0.0, false};
    switch (record.cellType) {
    case CorePurchaseInfo::Waiting:
        return {QStringLiteral("waiting"), 7, 0.0, true};
    case CorePurchaseInfo::Downloading:
        // Progress 0.5 gives "downloading" and 0.5 as the fill; at 0.95 the title turns to
        // "registering" although cellType is still Downloading.
        return {titleKeyForProgress(record.progress), 2, record.progress, true};
    case CorePurchaseInfo::Installing:
        // The file has arrived and is being filed into the library.
        return {QStringLiteral("registering"), 2, record.progress, true};
    default:
        // Not downloaded, or marked installed while the library has no book.
        return {QStringLiteral("download"), 2, 0.0, true};
    }
}

void DownloadButtonLook::applyTo(TarnoGhostButton *button) const
{
    if (!button)
        return;
    button->setText(Localized::string(titleKey));
    button->setTarnoButtonType(type);
    button->setProgress(progress);
    button->setEnabled(enabled);
}
