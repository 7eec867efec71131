#pragma once

// The purchase list's shortcuts, shared by the files that implement it.
#include "CoreDataManager.h"
#include "DownloadProcess.h"

namespace PurchaseListViewControllerParts {

inline CoreDataManager &dataManager()
{
    return CoreDataManager::sharedInstance();
}

inline DownloadProcess &queue()
{
    return DownloadProcess::sharedDownloadProcess();
}

} // namespace PurchaseListViewControllerParts
