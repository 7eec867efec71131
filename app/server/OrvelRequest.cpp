/*
 * Gives each new request its own device and trace objects, whose maps are merged into the one that
 * subclasses extend.
 */
#include "OrvelRequest.h"

OrvelRequest::OrvelRequest()
    : device_(std::make_shared<OrvelDevice>())
    , trace_(std::make_shared<OrvelTraceInfo>())
{
}

QVariantMap OrvelRequest::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    // Null after setDevice(nullptr); its entries are then left out.
    if (device_)
        result.insert(device_->dictionary());
    if (trace_)
        result.insert(trace_->dictionary());
    return result;
}

QString OrvelRequest::methodName() const
{
    return QStringLiteral("");
}
