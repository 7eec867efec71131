#pragma once

#include "PlatformError.h"

#include <QString>

#include <memory>

// An error item handed to error blocks: what failed (the store id of the
// account whose request failed, or a message text) and the request's error,
// none when the store answered with a failure of its own or nothing was sent.
class CoreError {
public:
    CoreError() = default;
    CoreError(QString str, std::shared_ptr<PlatformError> error) : m_str(std::move(str)), m_error(std::move(error)) {}

    const QString &str() const { return m_str; }
    void setStr(const QString &str) { m_str = str; }
    const std::shared_ptr<PlatformError> &error() const { return m_error; }
    void setError(const std::shared_ptr<PlatformError> &error) { m_error = error; }

private:
    QString m_str;
    std::shared_ptr<PlatformError> m_error;
};
