#pragma once

#include "HttpAnswer.h"

#include <QObject>
#include <QPointer>

class QTcpSocket;

namespace http_server_core_impl {

// Writes one ready answer at a time to the connection's socket: the head
// with the body's first slice, then the body in slices paced by the
// socket's written-bytes signal. A body of one slice in memory leaves in
// one write with its head, so that TLS seals them in one record.
class HttpResponseStreamWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 BodySliceSize = 16384;
    // Body slices wait while more than this is queued in the socket.
    static constexpr qint64 MaxQueuedBytes = 8191;

    HttpResponseStreamWriter(QTcpSocket *socket, QObject *parent);

    // False when the answer cannot be written.
    bool startWriting(HttpAnswer answer);

    Q_INVOKABLE void onBytesWritten(qint64 bytes);

signals:
    void finished(bool keepAliveConnection);
    void error();

private:
    // Bytes written, or -1.
    qint64 write();
    bool isBodyDone() const;
    // Plain and, with TLS, encrypted bytes still in the socket's buffers.
    qint64 unsentBytes() const;

    QPointer<QTcpSocket> m_socket;
    HttpAnswer m_answer;
    // The head, with the whole body when it is one slice in memory.
    QByteArray m_head;
    bool m_isWriting = false;
    bool m_isHeadWritten = false;
    // Of the in-memory body.
    qint64 m_bodyWritten = 0;
    QMetaObject::Connection m_bytesWrittenConnection;
};

} // namespace http_server_core_impl
