#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QNetworkRequest;

// One HTTP request to the store, as the transport sends it: method,
// address, headers in the order they are set, body, time limit, and the
// store id of the account it is for (which labels a failed batch element).
class OrvelServerURLRequest {
public:
    using Header = QPair<QByteArray, QByteArray>;

    // A POST of `fields` as compact UTF-8 JSON to `address`; with `gzip` it
    // also asks for a gzip-compressed reply.
    static OrvelServerURLRequest jsonPost(const QString &address, const QVariantMap &fields, bool gzip);
    static OrvelServerURLRequest get(const QString &address);

    // The address with every character that a URL fragment does not allow
    // percent-encoded, so "?" and "=" pass and a space becomes "%20". An
    // escape already present ("%" and two hex digits) is kept, so that a
    // caller can encode the values of a query itself.
    static QUrl encodedURL(const QString &address);

    const QByteArray &method() const { return m_method; }
    const QUrl &url() const { return m_url; }
    const QList<Header> &headers() const { return m_headers; }
    // The value of a header set on this request, null when it has none.
    QByteArray headerValue(const QByteArray &name) const;
    // Sets a header, replacing one of the same name.
    void setHeader(const QByteArray &name, const QByteArray &value);
    const QByteArray &body() const { return m_body; }
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }
    const QString &storeId() const { return m_storeId; }
    void setStoreId(const QString &storeId) { m_storeId = storeId; }

    QNetworkRequest networkRequest() const;

private:
    QByteArray m_method;
    QUrl m_url;
    QList<Header> m_headers;
    QByteArray m_body;
    double m_timeoutInterval = 30.0;
    QString m_storeId;
};
