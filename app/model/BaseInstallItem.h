#pragma once

// The object that installs one downloaded book. A purchase record owns the
// install item of its running download and calls nothing on it; the
// install items themselves belong to the download and installation side,
// which overrides what an item of its kind does.
class BaseInstallItem {
public:
    virtual ~BaseInstallItem() = default;

    virtual void startInstall() {}
    virtual void stopInstall() {}
    virtual bool isInstalling() const { return false; }
    virtual bool isInstalled() const { return false; }
};
