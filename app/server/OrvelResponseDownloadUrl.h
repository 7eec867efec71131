#pragma once

#include "OrvelResponse.h"

// The store's answer to a download-address request: its result code and
// message, and the address of the book's file.
class OrvelResponseDownloadUrl : public OrvelResponse {
public:
    OrvelResponseDownloadUrl() = default;
    explicit OrvelResponseDownloadUrl(const QVariantMap &reply);

    // Null when the reply carries no address.
    const QString &downloadUrl() const { return downloadUrl_; }
    void setDownloadUrl(const QString &value) { downloadUrl_ = value; }

private:
    QString downloadUrl_;
};
