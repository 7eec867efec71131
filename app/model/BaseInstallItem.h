#pragma once

// The object that installs one downloaded book. A purchase record owns the
// install item of its running download and calls nothing on it; the
// install items themselves belong to the download and installation side.
class BaseInstallItem {
public:
    virtual ~BaseInstallItem() = default;
};
