#pragma once

#include "OrvelSyncLastReadXpath.h"

#include <memory>

// A reading position, in the form its syncType names, with the same
// position in the XPath form once one is attached.
class OrvelSyncLastReadInfo : public OrvelSyncInfo {
public:
    // Numbers 0, syncType 1, texts empty, no XPath form.
    OrvelSyncLastReadInfo();
    using OrvelSyncInfo::OrvelSyncInfo;
    // A position of a reply: every value as received, absent when missing;
    // the XPath form only when "syncLastpageXpath" holds an object.
    explicit OrvelSyncLastReadInfo(const QVariantMap &reply);

    // The nine keys, and "syncLastpageXpath" when an XPath form is attached.
    QVariantMap dictionary() const override;

    // Attaches the XPath form, or brings the attached one up to date.
    void addXPath(const QString &xpath, int xpathStartOffset);

    const std::shared_ptr<OrvelSyncLastReadXpath> &syncLastpageXpath() const { return syncLastpageXpath_; }
    void setSyncLastpageXpath(const std::shared_ptr<OrvelSyncLastReadXpath> &value) { syncLastpageXpath_ = value; }

private:
    std::shared_ptr<OrvelSyncLastReadXpath> makeXPath(const QVariant &xpath, int offset) const;

    std::shared_ptr<OrvelSyncLastReadXpath> syncLastpageXpath_;
};
