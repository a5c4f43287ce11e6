#pragma once

#include "HttpContent.h"
#include "HttpCookie.h"
#include "HttpResponseStatusCode.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class HttpRequestContext;
class QIODevice;

// The answer to one request. The application fills it and emits
// responseReady() once, through one of the send operations; the body device
// is a child of the response.
class HttpResponse : public QObject
{
    Q_OBJECT

public:
    explicit HttpResponse(QObject *parent = nullptr);

    HttpResponseStatusCode statusCode() const { return m_statusCode; }
    void setStatusCode(HttpResponseStatusCode statusCode) { m_statusCode = statusCode; }

    HttpContent &headers() { return m_headers; }
    const HttpContent &headers() const { return m_headers; }
    void setContentType(const QString &contentType);
    void setCookie(const HttpCookie &cookie);

    QIODevice *messageBody() const { return m_messageBody; }
    // Sets an in-memory body; emits nothing.
    void setMessageBody(const QByteArray &bytes);
    // Adopts an open device as the body, then emits responseReady().
    void setMessageBody(QIODevice *device);
    void sendMessageBody(const QByteArray &bytes);
    void sendStatusCode(HttpResponseStatusCode statusCode);
    // A code that is not a redirection is sent as 303.
    void sendRedirect(const QString &location, HttpResponseStatusCode statusCode);

    QByteArray statusLine() const;
    // Makes a ready answer a bare 500 that closes its connection; emits nothing.
    void replaceByServerError();

signals:
    void responseReady();

private:
    friend class HttpRequestContext;

    void dropMessageBody();
    void announceReady();

    // The context that owns this response, if any.
    HttpRequestContext *m_context = nullptr;
    HttpResponseStatusCode m_statusCode = 200;
    HttpContent m_headers;
    QIODevice *m_messageBody = nullptr;
};
