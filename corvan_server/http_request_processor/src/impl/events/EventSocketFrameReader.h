#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWebSocketProtocol>

class QTcpSocket;
class QWebSocket;

namespace http_request_processor_impl {

// Reads what the peer of an event socket sends, in place of the WebSocket,
// which takes an unmasked client frame as any other. The server keeps
// nothing a client sends: data is dropped as it comes, a ping is answered,
// a close is returned. A frame that breaks the protocol (unmasked,
// reserved bits or opcodes, a fragmented or long control frame) closes
// the socket with 1002, a message above the bound with 1009. A ping is
// answered once the socket has sent most of what it holds, and only the
// latest one then: a client that pings without reading holds one pong.
class EventSocketFrameReader : public QObject
{
    Q_OBJECT

public:
    // Takes the socket's input over from webSocket.
    EventSocketFrameReader(QWebSocket *webSocket, QTcpSocket *tcpSocket, qint64 maxMessageBytes, QObject *parent);

private:
    void read();
    // False when the header refuses the frame (the socket is closing).
    bool startFrame(const QByteArray &header, qint64 length);
    void handleControlFrame(QByteArray payload);
    void sendPendingPong();
    void close(QWebSocketProtocol::CloseCode code, const QString &reason);

    QWebSocket *const m_webSocket;
    const QPointer<QTcpSocket> m_socket;
    const qint64 m_maxMessageBytes;
    bool m_isClosing = false;
    // The frame being read.
    bool m_inFrame = false;
    quint8 m_opcode = 0;
    qint64 m_remaining = 0;
    char m_mask[4] = {};
    // The latest ping's payload while its pong waits.
    QByteArray m_pendingPong;
    bool m_isPongPending = false;
    // The data message being read, over its fragments.
    bool m_inMessage = false;
    qint64 m_messageBytes = 0;
};

} // namespace http_request_processor_impl
