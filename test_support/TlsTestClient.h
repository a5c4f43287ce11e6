#pragma once

#include "DataFrame.h"
#include "DataFrameReader.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTest>

// A client of the binary protocol over TLS on the loopback interface, run
// by the test's own event loop: it sends frames or raw bytes, collects the
// payloads of the frames it receives, and can stop reading so that the
// server's output piles up. It accepts any server certificate and keeps
// the one it was shown. Links qtaux_core_base and Qt6::Network.
class TlsTestClient : public QObject
{
public:
    static constexpr int Wait = 20000;

    TlsTestClient()
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(&m_socket, &QSslSocket::readyRead, this, &TlsTestClient::onReadyRead);
    }

    // Waits by running the event loop, so a server in this thread serves the handshake.
    bool connectTo(quint16 port, const QString &host = QStringLiteral("127.0.0.1"))
    {
        m_socket.connectToHostEncrypted(host, port);
        QDeadlineTimer deadline(Wait);
        while (!m_socket.isEncrypted() && !deadline.hasExpired()
               && m_socket.state() != QAbstractSocket::UnconnectedState)
            QTest::qWait(2);
        return m_socket.isEncrypted();
    }

    QSslSocket &socket() { return m_socket; }
    QSslCertificate peerCertificate() const { return m_socket.peerCertificate(); }
    bool isConnected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    void sendRaw(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    void sendPayload(const QByteArray &payload) { sendRaw(DataFrame(payload).toByteArray()); }

    // The payloads of the frames received so far, taken out.
    QList<QByteArray> takePayloads() { return std::exchange(m_payloads, {}); }
    qsizetype payloadCount() const { return m_payloads.size(); }
    qint64 receivedBytes() const { return m_receivedBytes; }

    bool waitForPayloads(qsizetype count, int timeout = Wait)
    {
        QDeadlineTimer deadline(timeout);
        while (m_payloads.size() < count && !deadline.hasExpired() && isConnected())
            QTest::qWait(5);
        return m_payloads.size() >= count;
    }

    bool waitForDisconnected(int timeout = Wait)
    {
        QDeadlineTimer deadline(timeout);
        while (isConnected() && !deadline.hasExpired())
            QTest::qWait(5);
        return !isConnected();
    }

    // From now on nothing is read: the socket's small read buffer fills, the
    // kernel's windows close, and the server's writes wait.
    void stopReading()
    {
        m_isReading = false;
        m_socket.setReadBufferSize(4096);
    }
    void resumeReading()
    {
        m_isReading = true;
        m_socket.setReadBufferSize(0);
        onReadyRead();
    }

private:
    void onReadyRead()
    {
        if (!m_isReading)
            return;
        const QByteArray bytes = m_socket.readAll();
        m_receivedBytes += bytes.size();
        m_buffer.append(bytes);
        DataFrameReader reader(&m_buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
            m_payloads.append(frame.payload());
    }

    QSslSocket m_socket;
    QByteArray m_buffer;
    QList<QByteArray> m_payloads;
    qint64 m_receivedBytes = 0;
    bool m_isReading = true;
};
