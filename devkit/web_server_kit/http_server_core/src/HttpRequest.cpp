/*
 * Builds a request whose derived parts are worked out once, in the constructor. The target is cut
 * at '?': the first piece becomes the path and the second is parsed into query items, while
 * cookies come from the Cookie header. The lookups then scan those lists from the front and return
 * a default-built object on a miss.
 */
#include "HttpRequest.h"

#include <QSslSocket>

namespace {

// Percent escapes stand for UTF-8 bytes, so the text goes back to bytes before it is decoded.
QString decodeQueryText(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1())).trimmed();
}

// Splits first and decodes after, so an escaped separator stays part of its value. For
// "/find?q=a+b%26c&x" the query "q=a+b%26c&x" yields one item, q with the value "a b&c"; "x" has
// no '=' and is left out.
QList<HttpHeader> parseQueryItems(const QStringList &targetPieces)
{
    QList<HttpHeader> items;
    if (targetPieces.size() < 2)
        return items;
    QString query = targetPieces.at(1);
    // Must come before the percent decoding: an escaped plus, %2B, would otherwise turn into a
    // space too.
    query.replace(QLatin1Char('+'), QLatin1Char(' '));
    for (const QString &piece : query.split(QLatin1Char('&'))) {
        const QStringList nameValue = piece.split(QLatin1Char('='));
        if (nameValue.size() == 2)
            items.append(HttpHeader(decodeQueryText(nameValue.at(0)), decodeQueryText(nameValue.at(1))));
    }
    return items;
}

// In "a=1; b=2" the second piece is " b=2"; the trimming takes off the space that follows the
// semicolon.
QList<HttpCookie> parseCookies(const QString &cookieHeader)
{
    QList<HttpCookie> cookies;
    for (const QString &piece : cookieHeader.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList nameValue = piece.split(QLatin1Char('='));
        if (nameValue.size() == 2)
            cookies.append(HttpCookie(nameValue.at(0).trimmed(), nameValue.at(1).trimmed()));
    }
    return cookies;
}

} // namespace

HttpRequest::HttpRequest(QTcpSocket *socket, HttpMethod method, const QString &uri, const HttpContent &headers,
                         const QByteArray &body, const HttpMultipartFormData &multipartFormData, QObject *parent)
    : QObject(parent), m_socket(socket), m_method(method), m_uri(uri), m_headers(headers), m_body(body),
      m_multipartFormData(multipartFormData)
{
    const auto *sslSocket = qobject_cast<const QSslSocket *>(socket);
    m_isEncrypted = !sslSocket || sslSocket->isEncrypted();
    const QStringList targetPieces = uri.split(QLatin1Char('?'));
    // Splitting gives at least one piece even for an empty target, so there is a first one to
    // take.
    m_path = targetPieces.constFirst();
    m_queryItems = parseQueryItems(targetPieces);
    m_cookies = parseCookies(headers.cookie());
}

HttpHeader HttpRequest::queryItem(const QString &name) const
{
    for (const HttpHeader &item : m_queryItems) {
        if (item.name() == name)
            return item;
    }
    return HttpHeader();
}

// Relies on the default-built header that queryItem() returns on a miss being null.
bool HttpRequest::hasQueryItem(const QString &name) const
{
    return !queryItem(name).isNull();
}

HttpCookie HttpRequest::cookie(const QString &name) const
{
    for (const HttpCookie &cookie : m_cookies) {
        if (cookie.name() == name)
            return cookie;
    }
    return HttpCookie();
}
