#pragma once

#include <QString>
#include <QVariantMap>

// One element of a batch: where it goes, what it sends, and the account it
// is for (which labels the element when it fails).
struct OrvelServerService {
    QString serviceId;   // service path followed by the method name
    QVariantMap fields;  // the request's JSON object
    QString storeId;
};
