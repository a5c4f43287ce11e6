#include "HttpResponseStreamWriter.h"

#include <QIODevice>
#include <QSslSocket>
#include <QTcpSocket>

namespace http_server_core_impl {

HttpResponseStreamWriter::HttpResponseStreamWriter(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    // Made once: a connection's answers all leave through it.
    if (auto *sslSocket = qobject_cast<QSslSocket *>(socket))
        m_bytesWrittenConnection =
            connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &HttpResponseStreamWriter::onBytesWritten);
    else
        m_bytesWrittenConnection =
            connect(socket, &QIODevice::bytesWritten, this, &HttpResponseStreamWriter::onBytesWritten);
}

bool HttpResponseStreamWriter::startWriting(HttpAnswer answer)
{
    if (!m_socket || !answer.isWritable)
        return false;
    m_answer = std::move(answer);
    m_isWriting = true;
    m_isHeadWritten = false;
    m_bodyWritten = 0;
    m_head = m_answer.head();
    if (!m_answer.isHeadOnly && !m_answer.device && m_answer.body.size() <= BodySliceSize) {
        m_head += m_answer.body;
        m_bodyWritten = m_answer.body.size();
    }
    return write() != -1;
}

qint64 HttpResponseStreamWriter::unsentBytes() const
{
    // A TLS socket's own count leaves out what it has encrypted already.
    qint64 bytes = m_socket->bytesToWrite();
    if (const auto *sslSocket = qobject_cast<const QSslSocket *>(m_socket.data()))
        bytes += sslSocket->encryptedBytesToWrite();
    return bytes;
}

bool HttpResponseStreamWriter::isBodyDone() const
{
    if (m_answer.isHeadOnly)
        return true;
    if (m_answer.device)
        return m_answer.deviceBytes == 0;
    return m_bodyWritten == m_answer.body.size();
}

qint64 HttpResponseStreamWriter::write()
{
    if (!m_socket)
        return -1;
    qint64 total = 0;
    if (!m_isHeadWritten) {
        if (m_socket->write(m_head) != m_head.size())
            return -1;
        m_isHeadWritten = true;
        total += m_head.size();
        m_head.clear();
    }
    if (isBodyDone() || m_socket->bytesToWrite() > MaxQueuedBytes)
        return total;
    if (m_answer.device) {
        const QByteArray slice = m_answer.device->read(qMin(BodySliceSize, m_answer.deviceBytes));
        if (slice.isEmpty() || m_socket->write(slice) != slice.size())
            return -1;
        m_answer.deviceBytes -= slice.size();
        return total + slice.size();
    }
    const qint64 size = qMin(BodySliceSize, m_answer.body.size() - m_bodyWritten);
    if (m_socket->write(m_answer.body.constData() + m_bodyWritten, size) != size)
        return -1;
    m_bodyWritten += size;
    return total + size;
}

void HttpResponseStreamWriter::onBytesWritten(qint64 bytes)
{
    if (bytes == -1) {
        emit error();
        return;
    }
    if (!m_isWriting)
        return;
    const qint64 written = write();
    if (written == -1) {
        emit error();
        return;
    }
    // The next answer starts once this one has left the socket's buffers,
    // and a closing answer is closed only then: a peer that stops reading
    // holds one answer here, not all of them, and keeps its write time-out.
    if (!isBodyDone() || unsentBytes() > 0 || written > 0)
        return;
    const bool keepAlive = m_answer.keepsAlive;
    m_isWriting = false;
    m_answer = HttpAnswer();
    emit finished(keepAlive);
}

} // namespace http_server_core_impl
