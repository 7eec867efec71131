/*
 * Builds the store's HTTP requests as plain values. Both factories encode the address and set the
 * headers, while jsonPost() also serialises the fields. networkRequest() carries over only the
 * address and headers, so the sender must take the method, body and time limit from their
 * accessors.
 */
#include "OrvelServerURLRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>

#include <cctype>

namespace {

const QByteArray UserAgent = QByteArrayLiteral("Orvel Tarno for MAC");

// Characters a URL fragment may hold as they are (RFC 3986): unreserved,
// sub-delimiters, ":", "@", "/" and "?".
bool allowedInFragment(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // Neither "#" nor "%" is listed, so "#" becomes "%23" and cannot cut the address short.
    return QByteArrayView("-._~!$&'()*+,;=:@/?").contains(c);
}

// Needs two characters after the "%", so a trailing "%4" is no escape and ends up as "%254". The
// uchar casts matter because isxdigit() is undefined for negative values.
bool isEscapeAt(const QByteArray &text, qsizetype i)
{
    return text.at(i) == '%' && i + 2 < text.size() && std::isxdigit(uchar(text.at(i + 1)))
        && std::isxdigit(uchar(text.at(i + 2)));
}

} // namespace

OrvelServerURLRequest OrvelServerURLRequest::jsonPost(const QString &address, const QVariantMap &fields, bool gzip)
{
    OrvelServerURLRequest request;
    request.m_method = QByteArrayLiteral("POST");
    request.m_url = encodedURL(address);
    // Built before the headers, because Content-Length needs its size in bytes.
    request.m_body = QJsonDocument(QJsonObject::fromVariantMap(fields)).toJson(QJsonDocument::Compact);
    request.m_headers = {
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8")},
        {QByteArrayLiteral("Content-Length"), QByteArray::number(request.m_body.size())},
    };
    // Qt leaves a reply compressed when the request sets Accept-Encoding itself, so the reader of
    // the reply has to unpack it.
    if (gzip)
        request.m_headers.append({QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("gzip")});
    request.m_headers.append({QByteArrayLiteral("User-Agent"), UserAgent});
    return request;
}

OrvelServerURLRequest OrvelServerURLRequest::get(const QString &address)
{
    OrvelServerURLRequest request;
    request.m_method = QByteArrayLiteral("GET");
    request.m_url = encodedURL(address);
    request.m_headers = {{QByteArrayLiteral("User-Agent"), UserAgent}};
    return request;
}

QUrl OrvelServerURLRequest::encodedURL(const QString &address)
{
    const QByteArray utf8 = address.toUtf8();
    QByteArray encoded;
    encoded.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        // Works on UTF-8 bytes: "é" becomes "%C3%A9", and a tab is padded to "%09". For a kept
        // escape only the "%" is tested here; its digits pass as ordinary characters in the next
        // two rounds.
        if (allowedInFragment(c) || isEscapeAt(utf8, i))
            encoded.append(c);
        else
            encoded.append('%').append(QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper());
    }
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QByteArray OrvelServerURLRequest::headerValue(const QByteArray &name) const
{
    for (const Header &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

// A replaced header keeps its position and the spelling of its name; a body's Content-Length is
// not recalculated here.
void OrvelServerURLRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (Header &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

QNetworkRequest OrvelServerURLRequest::networkRequest() const
{
    QNetworkRequest request(m_url);
    for (const Header &header : m_headers)
        request.setRawHeader(header.first, header.second);
    return request;
}
