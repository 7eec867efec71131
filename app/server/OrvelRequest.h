#pragma once

#include "OrvelComObject.h"
#include "OrvelDevice.h"
#include "OrvelTraceInfo.h"

#include <memory>

// Root of the requests: every request carries this computer's device
// description and the application's trace.
class OrvelRequest : public OrvelComObject {
public:
    OrvelRequest();

    // "deviceInfo" and "trace", to which subclasses add their own keys.
    QVariantMap dictionary() const override;
    // The store method this request calls, appended to the service path.
    virtual QString methodName() const;

    const std::shared_ptr<OrvelDevice> &device() const { return device_; }
    void setDevice(const std::shared_ptr<OrvelDevice> &device) { device_ = device; }
    const std::shared_ptr<OrvelTraceInfo> &trace() const { return trace_; }
    void setTrace(const std::shared_ptr<OrvelTraceInfo> &trace) { trace_ = trace; }

private:
    std::shared_ptr<OrvelDevice> device_;
    std::shared_ptr<OrvelTraceInfo> trace_;
};
