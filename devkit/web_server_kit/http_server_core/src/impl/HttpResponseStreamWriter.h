#pragma once

#include <QObject>
#include <QPointer>

class HttpRequestContext;
class QTcpSocket;

namespace http_server_core_impl {

class HttpResponseBodyReader;
class HttpResponseHeadersReader;

// Writes one ready response at a time to the connection's socket, in slices
// paced by the socket's written-bytes signal.
class HttpResponseStreamWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 HeadSliceSize = 2048;
    static constexpr qint64 BodySliceSize = 16384;
    // Body slices wait while more than this is queued in the socket.
    static constexpr qint64 MaxQueuedBytes = 8191;

    HttpResponseStreamWriter(QTcpSocket *socket, QObject *parent);

    // Adopts the context; false when its response cannot be written.
    bool startWriting(HttpRequestContext *context);

    Q_INVOKABLE qint64 write();
    Q_INVOKABLE void onBytesWritten(qint64 bytes);

signals:
    void finished(bool keepAliveConnection);
    void error();

private:
    void reset();
    HttpResponseBodyReader *createBodyReader();

    HttpRequestContext *m_context = nullptr;
    QPointer<QTcpSocket> m_socket;
    HttpResponseHeadersReader *m_headersReader = nullptr;
    HttpResponseBodyReader *m_bodyReader = nullptr;
    QMetaObject::Connection m_bytesWrittenConnection;
    // A response to HEAD carries the body's headers but never its bytes.
    bool m_headOnly = false;
};

} // namespace http_server_core_impl
