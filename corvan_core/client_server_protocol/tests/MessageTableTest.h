#pragma once

// The two table tests every message class runs: what a message writes, and
// what a payload reads as. A row is one message or one payload; see
// LogoutRequestTest.cpp.

#include "client_server_protocol/NetworkMessage.h"

#include "HexBytes.h"
#include "LogCapture.h"

#include <QSharedPointer>
#include <QTest>

#include <memory>
#include <typeinfo>

using MessagePtr = QSharedPointer<const client_server_protocol::NetworkMessage>;
Q_DECLARE_METATYPE(MessagePtr)

template<typename Message, typename... Args>
MessagePtr makeMessage(const Args &...args)
{
    return MessagePtr(new Message(args...));
}

namespace MessageTableTest {

using client_server_protocol::NetworkMessage;

inline QByteArray className(const NetworkMessage &message)
{
    return QByteArray(typeid(message).name());
}

// Columns: the message, its exact uncompressed payload, its debug text.
inline void addWriteColumns()
{
    QTest::addColumn<MessagePtr>("message");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");
}

// The message writes the payload and prints the text, silently; the
// payload reads back as the same class, which writes the same bytes.
inline void write()
{
    QFETCH(MessagePtr, message);
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);

    LogCapture log;
    QCOMPARE(message->toByteArray(false).toHex(' '), payload.toHex(' '));
    QCOMPARE(message->toString(), text);
    const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(payload));
    QVERIFY(decoded);
    QCOMPARE(className(*decoded), className(*message));
    QCOMPARE(decoded->toByteArray(false).toHex(' '), payload.toHex(' '));
    if (!message->isNull())
        QCOMPARE(decoded->toString(), text);
    QCOMPARE(log.lines(), QStringList());
}

// Columns: a payload, the payload its message writes again (empty when the
// payload is refused) and the exact log lines of the decode.
inline void addReadColumns()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QStringList>("log");
}

inline void read()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, log);

    std::unique_ptr<NetworkMessage> decoded;
    {
        LogCapture capture;
        decoded.reset(NetworkMessage::createFromByteArray(payload));
        QCOMPARE(capture.lines(), log);
    }
    if (written.isEmpty()) {
        QVERIFY(!decoded);
        return;
    }
    QVERIFY(decoded);
    QVERIFY(!decoded->isNull());
    QCOMPARE(decoded->toByteArray(false).toHex(' '), written.toHex(' '));
}

} // namespace MessageTableTest
