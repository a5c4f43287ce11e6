#pragma once

#include "HttpContent.h"
#include "HttpCookie.h"
#include "HttpHeader.h"
#include "HttpMethod.h"
#include "HttpMultipartFormData.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;

// One parsed request; read-only once built. Path, query items and cookies are
// derived from the target and the headers when it is built.
class HttpRequest : public QObject
{
    Q_OBJECT

public:
    HttpRequest(QTcpSocket *socket, HttpMethod method, const QString &uri, const HttpContent &headers,
                const QByteArray &body, const HttpMultipartFormData &multipartFormData, QObject *parent = nullptr);

    // Names the connection; the socket lives in the connection's thread and
    // is not for other threads to touch.
    QTcpSocket *socket() const { return m_socket; }
    // Taken when the request was read; a socket without TLS counts as encrypted.
    bool isEncrypted() const { return m_isEncrypted; }
    HttpMethod method() const { return m_method; }
    QString path() const { return m_path; }
    QString uri() const { return m_uri; }
    HttpContent headers() const { return m_headers; }
    QList<HttpHeader> queryItems() const { return m_queryItems; }
    QList<HttpCookie> cookies() const { return m_cookies; }
    QByteArray body() const { return m_body; }
    HttpMultipartFormData multipartFormData() const { return m_multipartFormData; }

    // Exact, case-sensitive name match; the first one wins.
    HttpHeader queryItem(const QString &name) const;
    bool hasQueryItem(const QString &name) const;
    HttpCookie cookie(const QString &name) const;

private:
    QTcpSocket *m_socket;
    bool m_isEncrypted;
    HttpMethod m_method;
    QString m_path;
    QString m_uri;
    HttpContent m_headers;
    QList<HttpHeader> m_queryItems;
    QList<HttpCookie> m_cookies;
    QByteArray m_body;
    HttpMultipartFormData m_multipartFormData;
};
