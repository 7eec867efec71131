#pragma once

#include <QString>

// One download order of a cover view: the address and the file it fills.
struct URLImageViewWork {
    QString imageURL;
    QString thumbnailPath;
    bool operator==(const URLImageViewWork &) const = default;
};
