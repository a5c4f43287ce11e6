/*
 * Collects status, headers and body of an answer and tells when it is ready. The send operations
 * change the state first and then call announceReady(), which emits the signal and passes the news
 * to the owning context. At most one body device is held at a time; setting a new one drops the
 * old.
 */
#include "HttpResponse.h"

#include "HttpRequestContext.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFileDevice>

namespace {

// Name and modification time identify one version of a file.
QByteArray fileETag(QFileDevice *file)
{
    // Milliseconds are part of the hashed text, so two saves within one second can still give
    // different tags.
    const QDateTime modified = file->fileTime(QFileDevice::FileModificationTime).toLocalTime();
    const QByteArray source =
        file->fileName().toUtf8() + modified.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8();
    return QCryptographicHash::hash(source, QCryptographicHash::Sha1).toHex();
}

} // namespace

HttpResponse::HttpResponse(QObject *parent) : QObject(parent)
{
    m_headers.addHeader(QStringLiteral("Connection"), QStringLiteral("keep-alive"));
}

void HttpResponse::setContentType(const QString &contentType)
{
    m_headers.setHeader(QStringLiteral("Content-Type"), contentType);
}

void HttpResponse::setCookie(const HttpCookie &cookie)
{
    m_headers.addHeader(QStringLiteral("Set-Cookie"), cookie.toSetCookieValue());
}

// The device is closed at once but deleted only from the event loop, so a caller further up the
// stack may still hold its pointer. Clearing the member keeps the closed device from being handed
// out.
void HttpResponse::dropMessageBody()
{
    if (!m_messageBody)
        return;
    m_messageBody->close();
    m_messageBody->deleteLater();
    m_messageBody = nullptr;
}

// The state must be final before this call, as directly connected receivers run inside the emit.
void HttpResponse::announceReady()
{
    emit responseReady();
    if (m_context)
        m_context->onResponseReady();
}

void HttpResponse::setMessageBody(const QByteArray &bytes)
{
    dropMessageBody();
    auto *buffer = new QBuffer(this);
    // Shares the bytes; the answer leaves with the same ones.
    buffer->setData(bytes);
    // On failure the old body is already gone, so the response is left with none.
    if (!buffer->open(QIODevice::ReadWrite)) {
        qCritical() << "Failed to open QBuffer for Read/Write";
        buffer->close();
        buffer->deleteLater();
        return;
    }
    m_messageBody = buffer;
}

void HttpResponse::setMessageBody(QIODevice *device)
{
    if (!device)
        return;
    // The old body goes even when the new device turns out not to be open; the answer is then
    // announced without a body.
    dropMessageBody();
    if (device->isOpen()) {
        device->setParent(this);
        // The caller may have written to or read from the device; the body counts from its start.
        device->seek(0);
        m_messageBody = device;
        auto *file = qobject_cast<QFileDevice *>(device);
        // The content type is looked at here, so it must be set before the body for a file to get
        // its tag.
        if (file && m_headers.header(QStringLiteral("Content-Type")) == QLatin1String("application/octet-stream"))
            m_headers.setHeader(QStringLiteral("ETag"), QString::fromLatin1(fileETag(file)));
    } else {
        qCritical() << "Failed to set QIODevice for Read/Write";
    }
    announceReady();
}

void HttpResponse::replaceByServerError()
{
    // Nothing of the answer stays: a cookie or an id it carried is not to be trusted.
    m_headers = HttpContent();
    m_headers.addHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    m_statusCode = 500;
    // The byte array overload is needed here: it emits nothing, while the device overload would
    // announce the answer a second time.
    setMessageBody(QByteArray());
}

void HttpResponse::sendMessageBody(const QByteArray &bytes)
{
    setMessageBody(bytes);
    announceReady();
}

// A body set earlier stays in place and belongs to the answer.
void HttpResponse::sendStatusCode(HttpResponseStatusCode statusCode)
{
    m_statusCode = statusCode;
    announceReady();
}

void HttpResponse::sendRedirect(const QString &location, HttpResponseStatusCode statusCode)
{
    // 307 is kept as given, while 200 becomes 303.
    m_statusCode = statusCode.isRedirection() ? statusCode : HttpResponseStatusCode(303);
    m_headers.setHeader(QStringLiteral("Location"), location);
    announceReady();
}

// Code 404 gives "HTTP/1.1 404 Not Found", without a line ending.
QByteArray HttpResponse::statusLine() const
{
    return "HTTP/1.1 " + QByteArray::number(m_statusCode.value()) + ' ' + m_statusCode.reasonPhrase().toUtf8();
}
