#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

// An error object: a domain, a code and a dictionary of details, with the
// text shown to the reader under "NSLocalizedDescription".
class PlatformError {
public:
    PlatformError() = default;
    PlatformError(QString domain, int code, QVariantMap userInfo = {})
        : m_domain(std::move(domain)), m_code(code), m_userInfo(std::move(userInfo)) {}

    static std::shared_ptr<PlatformError> make(const QString &domain, int code, const QVariantMap &userInfo = {})
    {
        return std::make_shared<PlatformError>(domain, code, userInfo);
    }

    static inline const QString LocalizedDescriptionKey = QStringLiteral("NSLocalizedDescription");

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const QVariantMap &userInfo() const { return m_userInfo; }
    // The description under LocalizedDescriptionKey, else a generic text
    // naming the domain and code.
    QString localizedDescription() const
    {
        const QString text = m_userInfo.value(LocalizedDescriptionKey).toString();
        if (!text.isEmpty())
            return text;
        return QStringLiteral("The operation couldn't be completed. (%1 error %2.)").arg(m_domain).arg(m_code);
    }

private:
    QString m_domain;
    int m_code = 0;
    QVariantMap m_userInfo;
};
