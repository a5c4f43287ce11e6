#pragma once

// The table tests every message class runs: what a message writes, what a
// payload reads as, its copy and compressed form, the error reply to its
// request, and what an argument list decodes to. A row is one message,
// payload, request or argument list; see LogoutRequestTest.cpp and
// TextMessageChangeMessagesTest.cpp.

#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "HexBytes.h"
#include "ItemBytes.h"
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

// The write rows again: the message's copy is the same message, and its
// payload written with compression allowed reads back as the same message
// (compressed whenever its arguments are long enough).
inline void copyAndCompress()
{
    QFETCH(MessagePtr, message);
    QFETCH(QByteArray, payload);

    LogCapture log;
    const std::unique_ptr<NetworkMessage> copy(message->clone());
    QVERIFY(copy);
    QCOMPARE(className(*copy), className(*message));
    QCOMPARE(copy->isNull(), message->isNull());
    QCOMPARE(copy->toByteArray(false).toHex(' '), payload.toHex(' '));
    QCOMPARE(copy->toString(), message->toString());
    if (message->isResponse()) {
        const auto &response = static_cast<const client_server_protocol::Response &>(*message);
        QCOMPARE(static_cast<const client_server_protocol::Response &>(*copy).error(), response.error());
    }

    const QByteArray compressed = message->toByteArray(true);
    const bool isLong = payload.size() - 2 > 256;
    QCOMPARE(compressed.startsWith(QByteArray("\x00\x7f", 2)), isLong && message->type().isCompressible());
    if (isLong && message->type().isCompressible())
        QCOMPARE(compressed.toHex(' '), (hex("007f") + payload.left(2) + qCompress(payload.mid(2))).toHex(' '));
    const std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(compressed));
    QVERIFY(decoded);
    QCOMPARE(className(*decoded), className(*message));
    QCOMPARE(decoded->toByteArray(false).toHex(' '), payload.toHex(' '));
    QCOMPARE(log.lines(), QStringList());
}

// Columns: a request and the exact payload of its error reply (empty when
// the request type has none).
inline void addErrorReplyColumns()
{
    QTest::addColumn<MessagePtr>("request");
    QTest::addColumn<QByteArray>("payload");
}

// The reply carries the request's id and the error, also where the error
// is not on the wire.
inline void errorReply(const client_server_protocol::ResponseError &error)
{
    QFETCH(MessagePtr, request);
    QFETCH(QByteArray, payload);

    const auto &refused = static_cast<const client_server_protocol::Request &>(*request);
    const QSharedPointer<client_server_protocol::Response> reply = NetworkMessage::createErrorResponse(refused, error);
    if (payload.isEmpty()) {
        QVERIFY(reply.isNull());
        return;
    }
    QVERIFY(reply);
    QCOMPARE(reply->requestId(), refused.requestId());
    QCOMPARE(reply->error(), error);
    QCOMPARE(reply->toByteArray(false).toHex(' '), payload.toHex(' '));
}

// The message that an argument list (items from ItemBytes.h) decodes to:
// how a test makes the requests that only clients build.
template<typename Message>
MessagePtr decoded(const QByteArray &args)
{
    ArgList list;
    ArgList::fromByteArray(args, &list);
    return MessagePtr(new Message(Message::fromArgs(list)));
}

// The same message: class, null flag, every argument it writes and its
// debug text (which also shows what is not on the wire).
inline void compareMessages(const NetworkMessage &actual, const NetworkMessage &expected)
{
    QCOMPARE(className(actual), className(expected));
    QCOMPARE(actual.isNull(), expected.isNull());
    QCOMPARE(actual.toArgs().bytes().toHex(' '), expected.toArgs().bytes().toHex(' '));
    QCOMPARE(actual.toString(), expected.toString());
}

// Columns: the bytes of an argument list (items from ItemBytes.h), the
// message fromArgs gives for it (the class's null object when refused) and
// the exact log lines: none, an enumeration's, or the single failure line.
inline void addDecodeColumns()
{
    QTest::addColumn<QByteArray>("args");
    QTest::addColumn<MessagePtr>("expected");
    QTest::addColumn<QStringList>("log");
}

template<typename Message>
void decode()
{
    QFETCH(QByteArray, args);
    QFETCH(MessagePtr, expected);
    QFETCH(QStringList, log);

    ArgList list;
    QVERIFY(ArgList::fromByteArray(args, &list));
    LogCapture capture;
    const Message message = Message::fromArgs(list);
    QCOMPARE(capture.lines(), log);
    compareMessages(message, *expected);
}

// An error for errorReply() rows, and its ByteArray item on the wire.
inline client_server_protocol::ResponseError refusal()
{
    return client_server_protocol::ResponseError(client_server_protocol::ResponseErrorCode::ClientError,
                                                 QStringLiteral("refused"));
}
inline QByteArray refusalItem()
{
    return item_bytes::byteArray(hex("02 02 1a 07000000") + QByteArray("refused"));
}

} // namespace MessageTableTest

// The refusal that the error-reply rows of most requests carry.
inline const client_server_protocol::ResponseError Refused(QStringLiteral("Permission denied."));

// The debug text of a reply's request id and error when there is no error.
inline const QString NoErrorText =
    QStringLiteral("m_requestId=7, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");

// The ByteArray argument that carries a record's bytes.
inline QByteArray byteArrayArg(const QByteArray &bytes)
{
    ArgList args;
    args.appendByteArray(bytes);
    return args.bytes();
}
