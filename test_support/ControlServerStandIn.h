#pragma once

#include "DataFrame.h"
#include "DataFrameReader.h"
#include "SslCertificate.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

#include <utility>

// A control server for the tests on 127.0.0.1: a QSslServer with the given
// certificate that counts the handshakes it starts and the clients that get
// through, keeps the last of them, collects the payloads of the frames that
// client sends and writes raw bytes or frames to it. Links qtaux_core_base
// and Qt6::Network.
class ControlServerStandIn : public QObject
{
public:
    static constexpr int Wait = 20000;

    explicit ControlServerStandIn(const SslCertificate &certificate)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate.certificate());
        configuration.setPrivateKey(certificate.privateKey());
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_handshakesStarted; });
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &ControlServerStandIn::onPending);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    int handshakesStarted() const { return m_handshakesStarted; }
    int clientsAccepted() const { return m_clientsAccepted; }
    QSslSocket *client() const { return m_client; }

    bool waitForHandshakesStarted(int count)
    {
        return QTest::qWaitFor([&] { return m_handshakesStarted >= count; }, Wait);
    }
    bool waitForClients(int count)
    {
        return QTest::qWaitFor([&] { return m_clientsAccepted >= count; }, Wait);
    }

    void sendRaw(const QByteArray &bytes)
    {
        m_client->write(bytes);
        m_client->flush();
    }
    void sendPayload(const QByteArray &payload) { sendRaw(DataFrame(payload).toByteArray()); }

    // The payloads received from the current client so far, taken out.
    QList<QByteArray> takePayloads() { return std::exchange(m_payloads, {}); }
    bool waitForPayloads(qsizetype count)
    {
        return QTest::qWaitFor([&] { return m_payloads.size() >= count; }, Wait);
    }

private:
    void onPending()
    {
        while (QTcpSocket *next = m_server.nextPendingConnection()) {
            if (m_client)
                m_client->deleteLater();
            m_client = qobject_cast<QSslSocket *>(next);
            m_received.clear();
            m_payloads.clear();
            ++m_clientsAccepted;
            connect(m_client, &QSslSocket::readyRead, this, [this, socket = m_client] { read(socket); });
            // Bytes may have come with the handshake, before the connection above.
            read(m_client);
        }
    }

    void read(QSslSocket *socket)
    {
        if (socket != m_client)
            return;
        m_received += socket->readAll();
        DataFrameReader reader(&m_received, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
            m_payloads.append(frame.payload());
    }

    QSslServer m_server;
    QPointer<QSslSocket> m_client;
    QByteArray m_received;
    QList<QByteArray> m_payloads;
    int m_handshakesStarted = 0;
    int m_clientsAccepted = 0;
};
