#pragma once

// Receives the purchase-list screen's loading-overlay requests; one overlay
// serves every request, and a single removal ends it.
class PurchaseIndicatorDelegate {
public:
    virtual ~PurchaseIndicatorDelegate() = default;
    virtual void showPurchaseVCIndicator() = 0;
    virtual void removePurchaseVCIndicator() = 0;
};
