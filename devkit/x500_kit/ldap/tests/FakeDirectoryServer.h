#pragma once

#include "Asn1ArgList.h"
#include "Asn1Length.h"
#include "Asn1Tag.h"
#include "LDAPMessageFrame.h"

#include <QDeadlineTimer>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

// A directory server on 127.0.0.1 that says exactly the octets a test
// gives it, for what a real server will not send; it keeps every request
// it receives. Runs in the test's event loop. One connection at a time.
class FakeDirectoryServer : public QObject
{
public:
    static constexpr int Wait = 10000;

    FakeDirectoryServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket.reset(m_server.nextPendingConnection());
            m_socket->setParent(nullptr);
            connect(m_socket.get(), &QTcpSocket::readyRead, this, [this] { m_received += m_socket->readAll(); });
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    bool isConnected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

    void send(const QByteArray &bytes)
    {
        m_socket->write(bytes);
        m_socket->flush();
    }
    void close() { m_socket->disconnectFromHost(); }

    // Every octet received so far.
    const QByteArray &received() const { return m_received; }
    // The requests received so far, as whole frames.
    QList<QByteArray> requests() const
    {
        QByteArray buffer = m_received;
        QList<QByteArray> frames;
        for (auto frame = ldap_impl::LDAPMessageFrame::takeFromBuffer(&buffer); !frame.isNull();
             frame = ldap_impl::LDAPMessageFrame::takeFromBuffer(&buffer))
            frames.append(frame.toByteArray());
        return frames;
    }
    bool waitForRequests(qsizetype count)
    {
        QDeadlineTimer deadline(Wait);
        while (requests().size() < count && !deadline.hasExpired())
            QTest::qWait(2);
        return requests().size() >= count;
    }

    // ---- what a server says ----

    // A message SEQUENCE: the id, the protocolOp and what follows it.
    // With threeOctetLengths the message's and the protocolOp's lengths
    // take the long form of three octets, which no encoder of ours writes.
    static QByteArray message(int messageId, int operation, const Asn1ArgList &contents,
                              const QByteArray &after = {}, bool threeOctetLengths = false)
    {
        const auto length = [threeOctetLengths](qsizetype size) {
            if (!threeOctetLengths)
                return Asn1Length(quint32(size)).toByteArray();
            const char octets[4] = {char(0x83), char(size >> 16), char(size >> 8), char(size)};
            return QByteArray(octets, 4);
        };
        Asn1ArgList id;
        id.appendInteger(messageId);
        const QByteArray op = contents.toByteArray();
        const QByteArray inner = id.toByteArray()
                                 + Asn1Tag(Asn1Tag::Application, Asn1Tag::Constructed, operation).toByteArray()
                                 + length(op.size()) + op + after;
        return Asn1Tag::sequenceIdentifier() + length(inner.size()) + inner;
    }
    static Asn1ArgList result(int code, const QString &diagnostic = {})
    {
        Asn1ArgList list;
        list.appendEnumerated(code);
        list.appendOctetString(QString());
        list.appendOctetString(diagnostic);
        return list;
    }
    static QByteArray response(int messageId, int operation, int code, const QByteArray &after = {})
    {
        return message(messageId, operation, result(code), after);
    }
    // An entry with one attribute uid holding the value.
    static QByteArray entry(int messageId, const QString &dn, const QByteArray &uid,
                            bool threeOctetLengths = false)
    {
        return entry(messageId, dn, QList<QByteArray>{uid}, threeOctetLengths);
    }
    // An entry with one attribute uid holding the values.
    static QByteArray entry(int messageId, const QString &dn, const QList<QByteArray> &uids,
                            bool threeOctetLengths = false)
    {
        Asn1ArgList values;
        for (const QByteArray &uid : uids)
            values.appendOctetString(uid);
        Asn1ArgList attribute;
        attribute.appendOctetString(QStringLiteral("uid"));
        attribute.appendSet(values);
        Asn1ArgList attributes;
        attributes.appendSequence(attribute);
        Asn1ArgList contents;
        contents.appendOctetString(dn);
        contents.appendSequence(attributes);
        return message(messageId, 4, contents, {}, threeOctetLengths);
    }
    static QByteArray reference(int messageId, const QString &url)
    {
        Asn1ArgList urls;
        urls.appendOctetString(url);
        return message(messageId, 19, urls);
    }

private:
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_received;
};
