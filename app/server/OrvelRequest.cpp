#include "OrvelRequest.h"

namespace {

void mergeInto(QVariantMap &target, const QVariantMap &entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        target.insert(it.key(), it.value());
}

} // namespace

OrvelRequest::OrvelRequest()
    : device_(std::make_shared<OrvelDevice>())
    , trace_(std::make_shared<OrvelTraceInfo>())
{
}

QVariantMap OrvelRequest::dictionary() const
{
    QVariantMap result = OrvelComObject::dictionary();
    if (device_)
        mergeInto(result, device_->dictionary());
    if (trace_)
        mergeInto(result, trace_->dictionary());
    return result;
}

QString OrvelRequest::methodName() const
{
    return QStringLiteral("");
}
