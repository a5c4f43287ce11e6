/*
 * Parses the client's side of an event socket straight from the TCP socket, while the QWebSocket
 * is still used for closing and for sending text. Each readyRead runs a loop that peeks a frame
 * header, lets startFrame accept or refuse it, and then consumes the payload, keeping its place in
 * the members when bytes run short. Control payloads are collected and handled whole; data
 * payloads are skipped in whatever pieces arrive. Pongs have a path of their own, tried on a ping
 * and again whenever the socket reports written bytes. Once close has run, the loop reads nothing
 * more.
 */
#include "EventSocketFrameReader.h"

#include "WebSocketConnection.h"

#include <QDebug>
#include <QSslSocket>
#include <QWebSocket>
#include <QtEndian>

#include <algorithm>

namespace http_request_processor_impl {

namespace {

constexpr quint8 EventSocketFinalBit = 0x80;
constexpr quint8 EventSocketReservedBits = 0x70;
constexpr quint8 EventSocketMaskBit = 0x80;
constexpr quint8 EventSocketContinuation = 0x0;
constexpr quint8 EventSocketText = 0x1;
constexpr quint8 EventSocketBinary = 0x2;
constexpr quint8 EventSocketClose = 0x8;
constexpr quint8 EventSocketPing = 0x9;
constexpr quint8 EventSocketPong = 0xA;
constexpr qint64 EventSocketMaxControlPayload = 125;
// Unsent bytes above which a pong waits for the socket to drain.
constexpr qint64 EventSocketPongBacklog = 64 * 1024;

} // namespace

EventSocketFrameReader::EventSocketFrameReader(QWebSocket *webSocket, QTcpSocket *tcpSocket, qint64 maxMessageBytes,
                                               QObject *parent)
    : QObject(parent)
    , m_webSocket(webSocket)
    , m_socket(tcpSocket)
    , m_maxMessageBytes(maxMessageBytes)
{
    // Removes the WebSocket's own readyRead handling. With both connected, each would take bytes
    // out of the other's frames.
    disconnect(tcpSocket, &QIODevice::readyRead, webSocket, nullptr);
    connect(tcpSocket, &QIODevice::readyRead, this, &EventSocketFrameReader::read);
    // What leaves the machine: a TLS socket's encrypted bytes.
    if (auto *sslSocket = qobject_cast<QSslSocket *>(tcpSocket))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &EventSocketFrameReader::sendPendingPong);
    else
        connect(tcpSocket, &QIODevice::bytesWritten, this, &EventSocketFrameReader::sendPendingPong);
    // Bytes that came before the connection above may not raise readyRead again. The call is
    // queued, so it runs after the constructor, and it follows the reader if that is moved to
    // another thread first.
    if (tcpSocket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &EventSocketFrameReader::read, Qt::QueuedConnection);
}

void EventSocketFrameReader::close(QWebSocketProtocol::CloseCode code, const QString &reason)
{
    // Set before the WebSocket is told to close, so that read stops even if closing brings it in
    // again.
    m_isClosing = true;
    if (code != QWebSocketProtocol::CloseCodeNormal)
        qInfo().noquote() << "Closing the event socket of" << m_webSocket->peerAddress().toString() << "-" << reason;
    m_webSocket->close(code, reason);
}

// Checks a header before any of it is consumed, and records the opcode and the message state for
// read. It needs the first two header bytes and the decoded payload length.
bool EventSocketFrameReader::startFrame(const QByteArray &header, qint64 length)
{
    const auto first = quint8(header.at(0));
    m_opcode = first & 0x0F;
    const bool isFinal = first & EventSocketFinalBit;
    if (first & EventSocketReservedBits) {
        close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("Reserved bits set"));
        return false;
    }
    if (!(quint8(header.at(1)) & EventSocketMaskBit)) {
        close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("Unmasked client frame"));
        return false;
    }
    // Control frames leave m_inMessage and m_messageBytes alone, since they may arrive between the
    // fragments of a data message.
    switch (m_opcode) {
    case EventSocketClose:
    case EventSocketPing:
    case EventSocketPong:
        if (!isFinal || length > EventSocketMaxControlPayload) {
            close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("Invalid control frame"));
            return false;
        }
        return true;
    case EventSocketContinuation:
    case EventSocketText:
    case EventSocketBinary: {
        // A continuation only inside a message, a new message only outside one.
        if ((m_opcode == EventSocketContinuation) != m_inMessage) {
            close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("Unexpected data frame"));
            return false;
        }
        // Compared before it is added: a frame may declare up to 2^63 - 1
        // bytes, and the sum with the bytes before it would wrap.
        const qint64 before = m_inMessage ? m_messageBytes : 0;
        // The bound covers the whole message, not one frame. With a bound of 100, a first fragment
        // of 60 leaves 40, so a continuation of 50 is refused.
        if (length > m_maxMessageBytes - before) {
            close(QWebSocketProtocol::CloseCodeTooMuchData, QStringLiteral("Message too large"));
            return false;
        }
        m_messageBytes = before + length;
        m_inMessage = !isFinal;
        return true;
    }
    default:
        close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("Reserved opcode"));
        return false;
    }
}

// Takes the complete payload, so the mask index starts at 0 with the first byte. A pong from the
// client needs no action and is dropped.
void EventSocketFrameReader::handleControlFrame(QByteArray payload)
{
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(payload.at(i) ^ m_mask[i % 4]);
    if (m_opcode == EventSocketPing) {
        // A newer ping overwrites the payload still waiting. The separate flag is needed because a
        // ping's payload may be empty.
        m_pendingPong = payload;
        m_isPongPending = true;
        sendPendingPong();
        return;
    }
    if (m_opcode != EventSocketClose)
        return;
    // The close code is the first two bytes, in network order; an empty payload is answered as a
    // normal close, 1000.
    const auto code = payload.size() >= 2 ? qFromBigEndian<quint16>(payload.constData()) : quint16(1000);
    // 1005, 1006 and 1015 are reserved for local reporting and must not be sent in a close frame,
    // and 1004 is reserved. These and codes outside 1000 to 4999 are answered with a protocol
    // error.
    const bool isSendable = code >= 1000 && code <= 4999 && code != 1004 && code != 1005 && code != 1006 && code != 1015;
    close(isSendable ? QWebSocketProtocol::CloseCode(code) : QWebSocketProtocol::CloseCodeProtocolError,
          QString());
}

// Does nothing unless a pong is waiting, so it can be called on every written signal. With more
// than 64 KiB unsent it leaves the pong for a later signal.
void EventSocketFrameReader::sendPendingPong()
{
    if (!m_isPongPending || !m_socket)
        return;
    if (WebSocketConnection::unsentBytes(m_webSocket, m_socket.data()) > EventSocketPongBacklog)
        return;
    // Cleared before the write, so a written signal raised during it cannot send the pong twice.
    // startFrame has limited the payload to 125 bytes, so its size fits the one length byte: "hi"
    // goes out as 0x8A, 0x02, 'h', 'i'.
    m_isPongPending = false;
    // A server frame is not masked; the WebSocket writes whole frames, so
    // this one goes in between two of them.
    m_socket->write(QByteArray(1, char(EventSocketFinalBit | EventSocketPong)) + char(m_pendingPong.size())
                    + m_pendingPong);
}

void EventSocketFrameReader::read()
{
    while (!m_isClosing && m_socket && m_socket->bytesAvailable() > 0) {
        if (!m_inFrame) {
            // The longest header is 14 bytes: 2 fixed, 8 of extended length and 4 of mask. Peeking
            // leaves an incomplete header in the socket for the next call.
            const QByteArray header = m_socket->peek(14);
            if (header.size() < 2)
                return;
            const int lengthByte = quint8(header.at(1)) & 0x7F;
            const int lengthSize = lengthByte == 126 ? 2 : lengthByte == 127 ? 8 : 0;
            // A length byte of 5 gives a header of 6 bytes, 126 gives 8 and 127 gives 14.
            const int headerSize = 2 + lengthSize + 4;
            if (header.size() < headerSize) {
                // An unmasked frame is refused before anything more is awaited.
                if (!(quint8(header.at(1)) & EventSocketMaskBit))
                    close(QWebSocketProtocol::CloseCodeProtocolError, QStringLiteral("Unmasked client frame"));
                return;
            }
            qint64 length = lengthByte;
            if (lengthSize == 2)
                length = qFromBigEndian<quint16>(header.constData() + 2);
            else if (lengthSize == 8)
                length = qint64(qFromBigEndian<quint64>(header.constData() + 2) & 0x7FFFFFFFFFFFFFFFULL);
            if (!startFrame(header, length))
                return;
            std::copy_n(header.constData() + 2 + lengthSize, 4, m_mask);
            m_socket->skip(headerSize);
            m_inFrame = true;
            m_remaining = length;
        }
        if (m_opcode & 0x8) {
            // Waits for the whole payload, at most 125 bytes. An empty one passes at once, in the
            // same turn as its header.
            if (m_socket->bytesAvailable() < m_remaining)
                return;
            m_inFrame = false;
            handleControlFrame(m_socket->read(m_remaining));
            continue;
        }
        // What a client says in data frames is of no use to the server.
        m_remaining -= m_socket->skip(m_remaining);
        // The rest of the payload has not arrived. m_inFrame stays set, so the next call goes on
        // skipping and does not look for a header.
        if (m_remaining > 0)
            return;
        m_inFrame = false;
    }
}

} // namespace http_request_processor_impl
