#include "HttpApiTestServer.h"

#include "LogCapture.h"
#include "client_server_protocol/TextMessageFrameBudget.h"
#include "TestApplication.h"
#include "events/WebSocketConnection.h"
#include "events/WebSocketServer.h"

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TextMessageEngine.h"
#include "TextMessageProperties.h"
#include "UserEngine.h"

#include <QJsonArray>
#include <functional>
#include <memory>
#include <vector>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>
#include <QWebSocket>
#include <QtEndian>

namespace {

// What a table row does to the engine.
struct EngineChange
{
    std::function<void(Engine *)> apply;
};

} // namespace

Q_DECLARE_METATYPE(EngineChange)

namespace {

using http_request_processor_impl::WebSocketConnection;
using http_request_processor_impl::WebSocketServer;

// A browser's event socket: the handshake with the cookies given, over TLS
// or not, and the frames it receives as "type:ids".
struct EventClient
{
    QWebSocket socket;
    QStringList frames;
    QStringList texts;

    EventClient(quint16 port, const QString &cookie, bool tls)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            texts.append(text);
            frames.append(describe(text));
        });
        QObject::connect(&socket, &QWebSocket::sslErrors, &socket, [this](const QList<QSslError> &) {
            socket.ignoreSslErrors();
        });
        QNetworkRequest request(QUrl(QStringLiteral("%1://127.0.0.1:%2/api/v1/events")
                                         .arg(tls ? QStringLiteral("wss") : QStringLiteral("ws"))
                                         .arg(port)));
        if (!cookie.isEmpty())
            request.setRawHeader("Cookie", cookie.toUtf8());
        socket.open(request);
    }

    static QString describe(const QString &text)
    {
        const QJsonObject event = QJsonDocument::fromJson(text.toUtf8()).object();
        const QJsonObject data = event.value(QLatin1String("data")).toObject();
        QStringList ids;
        // A message as its id, with its attachments' ids in brackets.
        for (const QJsonValue &value : data.value(QLatin1String("messages")).toArray()) {
            const QJsonObject message = value.toObject();
            QString id = QString::number(message.value(QLatin1String("messageId")).toInteger());
            QStringList attachmentIds;
            for (const QJsonValue &attachment : message.value(QLatin1String("attachments")).toArray())
                attachmentIds.append(QString::number(attachment.toObject().value(QLatin1String("attachmentId")).toInteger()));
            if (!attachmentIds.isEmpty())
                id += QLatin1Char('[') + attachmentIds.join(QLatin1Char(',')) + QLatin1Char(']');
            ids.append(id);
        }
        if (data.contains(QLatin1String("room")))
            ids.append(QString::number(data.value(QLatin1String("room")).toObject().value(QLatin1String("roomId")).toInteger()));
        for (const char *key : {"messageId", "parentMessageId", "roomId"}) {
            if (data.contains(QLatin1String(key)))
                ids.append(QString::number(data.value(QLatin1String(key)).toInteger()));
        }
        return event.value(QLatin1String("type")).toString() + QLatin1Char(':') + ids.join(QLatin1Char(','));
    }

    bool waitForFrames(qsizetype count)
    {
        return QTest::qWaitFor([&] { return frames.size() >= count; }, 10000);
    }
    bool waitForConnected()
    {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 10000);
    }
    bool waitForClose()
    {
        if (!QTest::qWaitFor([&] { return socket.state() != QAbstractSocket::ConnectingState; }, 10000))
            return false;
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000);
    }
    // The room object of the last room frame.
    QJsonObject lastRoom() const
    {
        for (qsizetype i = texts.size() - 1; i >= 0; --i) {
            const QJsonObject data =
                QJsonDocument::fromJson(texts.at(i).toUtf8()).object().value(QLatin1String("data")).toObject();
            if (data.contains(QLatin1String("room")))
                return data.value(QLatin1String("room")).toObject();
        }
        return QJsonObject();
    }
};

// An event socket spoken by hand, over TLS or not: the upgrade request
// with a cookie, and then nothing read beyond a small buffer.
struct StalledClient
{
    QSslSocket socket;

    StalledClient(quint16 port, const QString &cookie, bool tls)
    {
        socket.setReadBufferSize(4096);
        // Little room in the kernel too, so that what the server sends
        // soon waits in its own buffers.
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 65536);
        QObject::connect(&socket, &QSslSocket::sslErrors, &socket,
                         [this](const QList<QSslError> &) { socket.ignoreSslErrors(); });
        const QByteArray request = "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                                   + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                                     "Cookie: "
                                   + cookie.toUtf8() + "\r\n\r\n";
        auto send = [this, request] { socket.write(request); };
        if (tls) {
            QObject::connect(&socket, &QSslSocket::encrypted, &socket, send);
            socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        } else {
            QObject::connect(&socket, &QSslSocket::connected, &socket, send);
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        }
    }
};

// An event socket spoken by hand over TLS: the upgrade, then frames as
// the test writes them, and the server's frames as they come.
struct RawEventClient
{
    QSslSocket socket;
    QByteArray received;
    // Off: the server's frames wait in the kernel's buffers.
    bool isReading = true;

    // afterHead goes out in the same write as the upgrade head.
    RawEventClient(quint16 port, const QString &cookie, const QByteArray &afterHead = QByteArray())
    {
        QObject::connect(&socket, &QSslSocket::sslErrors, &socket,
                         [this](const QList<QSslError> &) { socket.ignoreSslErrors(); });
        QObject::connect(&socket, &QSslSocket::readyRead, &socket, [this] {
            if (isReading)
                received += socket.readAll();
        });
        QObject::connect(&socket, &QSslSocket::encrypted, &socket, [this, port, cookie, afterHead] {
            socket.write("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                         + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nCookie: "
                         + cookie.toUtf8() + "\r\n\r\n" + afterHead);
        });
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    }

    bool waitForUpgrade()
    {
        return QTest::qWaitFor([this] { return received.contains("\r\n\r\n"); }, 10000)
               && received.startsWith("HTTP/1.1 101");
    }

    // The server's frames after the upgrade, as opcode and payload.
    QList<QPair<int, QByteArray>> frames() const
    {
        QList<QPair<int, QByteArray>> frames;
        qsizetype at = received.indexOf("\r\n\r\n") + 4;
        while (at + 2 <= received.size()) {
            qint64 length = quint8(received.at(at + 1)) & 0x7F;
            qsizetype start = at + 2;
            if (length == 126) {
                length = qFromBigEndian<quint16>(received.constData() + at + 2);
                start += 2;
            } else if (length == 127) {
                length = qint64(qFromBigEndian<quint64>(received.constData() + at + 2));
                start += 8;
            }
            if (start + length > received.size())
                break;
            frames.append({quint8(received.at(at)) & 0x0F, received.mid(start, length)});
            at = start + length;
        }
        return frames;
    }

    // The code of the server's close frame, 0 until one came.
    int closeCode() const
    {
        for (const auto &frame : frames()) {
            if (frame.first == 0x8 && frame.second.size() >= 2)
                return qFromBigEndian<quint16>(frame.second.constData());
        }
        return 0;
    }
};

// An upgrade head of exactly size bytes, padded with header lines of at
// most 1,000 bytes; without its blank line (and any line end of the
// padding) unless ended.
QByteArray paddedUpgradeHead(quint16 port, const QString &cookie, qint64 size, bool ended)
{
    QByteArray head = "GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                      + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nCookie: "
                      + cookie.toUtf8() + "\r\n";
    if (!ended)
        return head + "X-Pad: " + QByteArray(size - head.size() - 7, 'a');
    const QByteArray line = "X-Pad: ";
    while (size - head.size() - 2 > 1000 + 20)
        head += line + QByteArray(1000 - line.size() - 2, 'a') + "\r\n";
    head += line + QByteArray(size - head.size() - 2 - line.size() - 2, 'a') + "\r\n";
    return head + "\r\n";
}

// A client frame: masked with a fixed key unless told otherwise.
QByteArray rawEventFrame(quint8 first, const QByteArray &payload, bool masked = true)
{
    QByteArray frame(1, char(first));
    frame += char((masked ? 0x80 : 0) | payload.size());
    if (!masked)
        return frame + payload;
    const QByteArray key("\x11\x22\x33\x44", 4);
    frame += key;
    for (qsizetype i = 0; i < payload.size(); ++i)
        frame += char(payload.at(i) ^ key.at(i % 4));
    return frame;
}

// The masked head of a client frame that declares a 64-bit length, with
// none of the payload behind it.
QByteArray rawEventFrameHead(quint8 first, quint64 length)
{
    QByteArray head(1, char(first));
    head += char(0x80 | 127);
    head.resize(head.size() + 8);
    qToBigEndian(length, head.data() + 2);
    return head + QByteArray("\x11\x22\x33\x44", 4);
}

} // namespace

// The event WebSocket on the shared port, with Qt's WebSocket client as
// the browser.
class EventWebSocketTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpApiTestServer> m_server;
    QString m_session;

    qint64 post(qint64 userId, qint64 roomId, qint64 parentId = 0, const QString &text = QStringLiteral("hi"))
    {
        return m_server->data.engine->textMessageEngine()->createTextMessage(
            userId, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain, text,
            TextMessageProperties());
    }

    WebSocketServer *webSocketServer() const { return m_server->httpProcessor->findChild<WebSocketServer *>(); }
    // Nothing of a closed or refused socket stays behind; the connections
    // live in the socket threads, not under the server.
    bool waitForNoSockets(qsizetype connections = 0) const
    {
        return QTest::qWaitFor([&] {
            return webSocketServer()->connectionCount() == connections
                   && webSocketServer()->findChildren<QWebSocket *>().isEmpty();
        }, 10000);
    }
    QString cookie(const QString &session) const { return QStringLiteral("CorvanUserSessionId=") + session; }

    static void edit(Engine *engine, qint64 textMessageId)
    {
        TextMessage textMessage = engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
        textMessage.setText(QStringLiteral("edited"));
        engine->textMessageEngine()->updateTextMessage(textMessage);
    }
    static void rename(Engine *engine, qint64 roomId)
    {
        const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
        engine->roomEngine()->updateRoom(Room(roomId, room.roomType(), QStringLiteral("renamed"), room.properties(),
                                              room.createdUtcMillis(), room.lastModifiedUtcMillis() + 1));
    }

    void addAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId)
    {
        m_server->data.storage->attachmentDao()->insertAttachment(
            Attachment(attachmentId, textMessageId, roomId, AttachmentState::UploadFromClientToServerInProgress,
                       QStringLiteral("a.txt"), 10, QByteArray(), AttachmentProperties(), 1000, 1000));
    }

private slots:
    // Viewer 10. Room 6 of user 10 alone. Room 7 of users 10 and 11 with
    // message 100, its reply 101, message 102 with attachment 300 on its
    // way up, message 103. Room 8 of user 11 alone with message 200 and
    // its attachment 301.
    void init()
    {
        m_server = std::make_unique<HttpApiTestServer>();
        PermissionsFixture &data = m_server->data;
        for (qint64 userId : {10, 11})
            m_server->addUser(userId);
        for (qint64 roomId : {6, 7, 8})
            data.addRoom(roomId);
        data.addMember(10, 6);
        data.addMember(10, 7);
        data.addMember(11, 7);
        data.addMember(11, 8);
        data.addTextMessage(100, 11, 7);
        data.addTextMessage(101, 11, 7, 100);
        data.addTextMessage(102, 11, 7);
        data.addTextMessage(103, 11, 7);
        data.addTextMessage(200, 11, 8);
        addAttachment(300, 102, 7);
        addAttachment(301, 200, 8);
        m_session = m_server->addSession(10);
    }
    void cleanup() { m_server.reset(); }

    void authentication_data()
    {
        QTest::addColumn<QString>("cookie");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("live session") << "CorvanUserSessionId=%1" << true << true;
        QTest::newRow("live session, unencrypted") << "CorvanUserSessionId=%1" << false << true;
        QTest::newRow("no cookie") << "" << true << false;
        QTest::newRow("no cookie, unencrypted") << "" << false << false;
        QTest::newRow("unknown session") << "CorvanUserSessionId=00112233445566778899aabbccddeeff" << true << false;
        QTest::newRow("stale first, live second")
            << "CorvanUserSessionId=00112233; other=1; CorvanUserSessionId=%1" << true << true;
        QTest::newRow("not hex first, live second") << "CorvanUserSessionId=zz; CorvanUserSessionId=%1" << true << false;
        QTest::newRow("name in another case") << "corvanusersessionid=%1" << true << false;
        // Logged out, or its user's password changed: it goes a moment later.
        QTest::newRow("ending session") << "CorvanUserSessionId=%2" << true << false;
    }

    // A refused socket is closed with 1008 and leaves nothing behind; an
    // accepted one gets the events.
    void authentication()
    {
        QFETCH(QString, cookie);
        QFETCH(bool, tls);
        QFETCH(bool, accepted);

        const QString ending = m_server->addSession(10);
        m_server->server.userSessionPool()->userSessionByUserSessionId(QByteArray::fromHex(ending.toLatin1()))->end(60000);
        EventClient client(m_server->port(), QString(cookie).replace(QLatin1String("%1"), m_session).replace(QLatin1String("%2"), ending),
                           tls);
        if (!accepted) {
            QVERIFY(client.waitForClose());
            QCOMPARE(client.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
            QCOMPARE(client.socket.closeReason(), QStringLiteral("Authentication failed"));
            QVERIFY(waitForNoSockets());
            return;
        }
        // The server has taken the socket over once its handshake answer is in.
        QVERIFY(client.waitForConnected());
        const qint64 id = post(11, 7);
        QVERIFY(client.waitForFrames(2));
        QCOMPARE(client.frames.first(), QStringLiteral("TextMessagesCreated:%1").arg(id));
    }

    // A reply: the reply, its parent with the new count, the room; nothing
    // of a room the viewer is not in. A reply is no discussion of its own,
    // so nothing asks the engine for one.
    void replySequence()
    {
        EventClient client(m_server->port(), QStringLiteral("CorvanUserSessionId=") + m_session, true);
        QVERIFY(client.waitForConnected());
        LogCapture capture;
        post(11, 8);
        const qint64 reply = post(11, 7, 100);
        QVERIFY(client.waitForFrames(3));
        QCOMPARE(client.frames, QStringList({QStringLiteral("TextMessagesCreated:%1").arg(reply),
                                             QStringLiteral("TextMessagesUpdated:100"),
                                             QStringLiteral("RoomUpdated:7")}));
        QCOMPARE(capture.lines().filter(QStringLiteral("critical")), QStringList());
    }

    void events_data()
    {
        QTest::addColumn<EngineChange>("change");
        QTest::addColumn<QStringList>("frames");

        auto deleteMessage = [](qint64 id) {
            return EngineChange{[id](Engine *e) { e->textMessageEngine()->deleteTextMessageByTextMessageId(id); }};
        };
        auto setState = [](qint64 id, AttachmentState state) {
            return EngineChange{[id, state](Engine *e) { e->attachmentEngine()->updateAttachmentState(id, state); }};
        };
        auto deleteAttachment = [](qint64 id) {
            return EngineChange{[id](Engine *e) { e->attachmentEngine()->deleteAttachmentByAttachmentId(id); }};
        };
        auto move = [](qint64 id, qint64 textMessageId, AttachmentState state) {
            return EngineChange{[id, textMessageId, state](Engine *e) {
                e->attachmentEngine()->updateAttachmentState(id, state);
                e->attachmentEngine()->moveAttachmentToAnotherTextMessage(id, textMessageId);
            }};
        };
        auto createRoom = [](const QList<qint64> &memberIds) {
            return EngineChange{[memberIds](Engine *e) {
                QList<UserToRoomRelation> members;
                for (qint64 userId : memberIds)
                    members.append(PermissionsFixture::member(userId, 9));
                e->roomEngine()->createRoom(PermissionsFixture::room(9), UserToRoomRelationSet(members));
            }};
        };
        auto deleteRoom = [](qint64 id) {
            return EngineChange{[id](Engine *e) { e->roomEngine()->deleteRoomByRoomId(id); }};
        };
        auto editMessage = [](qint64 id) { return EngineChange{[id](Engine *e) { edit(e, id); }}; };
        auto renameRoom = [](qint64 id) { return EngineChange{[id](Engine *e) { rename(e, id); }}; };
        const AttachmentState ready = AttachmentState::ReadyForDownloadFromServerToClient;

        QTest::newRow("message deleted") << deleteMessage(103)
                                         << QStringList{"TextMessageDeleted:103,0,7", "RoomUpdated:7"};
        QTest::newRow("reply deleted") << deleteMessage(101)
                                       << QStringList{"TextMessageDeleted:101,100,7", "TextMessagesUpdated:100",
                                                      "RoomUpdated:7"};
        QTest::newRow("message deleted in a room of others") << deleteMessage(200) << QStringList();
        QTest::newRow("attachment ready") << setState(300, ready) << QStringList{"TextMessagesUpdated:102[300]"};
        QTest::newRow("attachment in another state")
            << setState(300, AttachmentState::ChecksumVerificationOnServerSideMismatch) << QStringList();
        QTest::newRow("attachment ready in a room of others") << setState(301, ready) << QStringList();
        QTest::newRow("attachment deleted") << deleteAttachment(300) << QStringList{"TextMessagesUpdated:102"};
        QTest::newRow("attachment deleted in a room of others") << deleteAttachment(301) << QStringList();
        QTest::newRow("ready attachment moved to another message")
            << move(300, 103, ready)
            << QStringList{"TextMessagesUpdated:102[300]", "TextMessagesUpdated:102", "TextMessagesUpdated:103[300]"};
        QTest::newRow("ready attachment moved into a room of others")
            << move(300, 200, ready) << QStringList{"TextMessagesUpdated:102[300]", "TextMessagesUpdated:102"};
        QTest::newRow("attachment on its way moved")
            << move(300, 103, AttachmentState::UploadFromClientToServerInProgress) << QStringList();
        QTest::newRow("room created with the viewer") << createRoom({10, 11}) << QStringList{"RoomCreated:9"};
        QTest::newRow("room created without the viewer") << createRoom({11}) << QStringList();
        QTest::newRow("room deleted") << deleteRoom(7) << QStringList{"RoomDeleted:7"};
        QTest::newRow("room of others deleted") << deleteRoom(8) << QStringList();
        QTest::newRow("message edited") << editMessage(103) << QStringList{"TextMessagesUpdated:103", "RoomUpdated:7"};
        QTest::newRow("message of others edited") << editMessage(200) << QStringList();
        QTest::newRow("room renamed") << renameRoom(7) << QStringList{"RoomUpdated:7"};
        QTest::newRow("room of others renamed") << renameRoom(8) << QStringList();
    }

    // The frames of an engine change, then those of a message in the
    // viewer's own room: a frame the change should not have sent shows
    // before them.
    void events()
    {
        QFETCH(EngineChange, change);
        QFETCH(QStringList, frames);

        EventClient client(m_server->port(), QStringLiteral("CorvanUserSessionId=") + m_session, true);
        QVERIFY(client.waitForConnected());
        change.apply(m_server->data.engine);
        const qint64 marker = post(10, 6);
        frames << QStringLiteral("TextMessagesCreated:%1").arg(marker) << QStringLiteral("RoomUpdated:6");
        QVERIFY(client.waitForFrames(frames.size()));
        QCOMPARE(client.frames, frames);
    }

    // An event tells of a write: it waits until the write is on disk, and
    // when the write is lost the socket closes instead, so that the browser
    // starts again from what is stored.
    void eventsWaitForTheirWrite_data()
    {
        QTest::addColumn<bool>("isStored");
        QTest::newRow("stored") << true;
        QTest::newRow("lost") << false;
    }
    void eventsWaitForTheirWrite()
    {
        QFETCH(bool, isStored);
        EventClient client(m_server->port(), QStringLiteral("CorvanUserSessionId=") + m_session, true);
        QVERIFY(client.waitForConnected());
        // A write the disk has not confirmed, far ahead of the storage's own.
        TcpConnectionOutbox *outbox = m_server->server.tcpConnectionPool()->outbox();
        const qint64 transaction = m_server->data.engine->lastOpenedWriteTransaction() + 1000;
        outbox->onWriteTransactionOpened(transaction);
        const qint64 marker = post(10, 6);
        QTest::qWait(300);
        QCOMPARE(client.frames, QStringList());

        LogCapture capture;
        outbox->onWriteTransactionStored(transaction, isStored);
        if (isStored) {
            QVERIFY(client.waitForFrames(2));
            QCOMPARE(client.frames, (QStringList{QStringLiteral("TextMessagesCreated:%1").arg(marker),
                                                 QStringLiteral("RoomUpdated:6")}));
        } else {
            QVERIFY(client.waitForClose());
            QCOMPARE(client.socket.closeCode(), QWebSocketProtocol::CloseCodeBadOperation);
            QCOMPARE(client.frames, QStringList());
        }
    }

    // A change of the account ends its sessions a second later, and
    // refuses their requests at once: their sockets hear nothing more in
    // between, where a member whose session goes on hears the message.
    void endingSessionHearsNothing_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("isSuspended");
        const QString same = QString::fromLatin1(HttpApiTestServer::Password);
        QTest::newRow("password changed") << "user10" << "changed" << false;
        QTest::newRow("suspended") << "user10" << same << true;
        QTest::newRow("renamed") << "renamed" << same << false;
    }
    void endingSessionHearsNothing()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(bool, isSuspended);

        EventClient ending(m_server->port(), cookie(m_session), true);
        EventClient member(m_server->port(), cookie(m_server->addSession(11)), true);
        QVERIFY(ending.waitForConnected());
        QVERIFY(member.waitForConnected());
        Engine *engine = m_server->data.engine;
        const User user = engine->userEngine()->findUserByUserId(10);
        engine->userEngine()->updateUser(User(10, userName, User::calculatePasswordHash(password),
                                              isSuspended ? UserStatus::Suspended : UserStatus::Active,
                                              user.isAdmin(), user.properties(), user.createdUtcMillis(),
                                              user.lastModifiedUtcMillis() + 1));
        const qint64 id = post(11, 7, 0, QStringLiteral("after the change"));
        QVERIFY(member.waitForFrames(2));
        QCOMPARE(member.frames.first(), QStringLiteral("TextMessagesCreated:%1").arg(id));
        // Closed as the session goes, behind whatever was sent to it.
        QVERIFY(ending.waitForClose());
        QCOMPARE(ending.socket.closeCode(), QWebSocketProtocol::CloseCodeNormal);
        QCOMPARE(ending.frames, QStringList());
    }

    void logoutClosesWithNormalClosure()
    {
        EventClient client(m_server->port(), QStringLiteral("CorvanUserSessionId=") + m_session, true);
        QVERIFY(client.waitForConnected());
        const CurlAnswer answer = m_server->request(QStringLiteral("POST"), QStringLiteral("/api/v1/logout"),
                                                    QStringLiteral("Bearer ") + m_session);
        QCOMPARE(answer.status, 200);
        QVERIFY(client.waitForClose());
        QCOMPARE(client.socket.closeCode(), QWebSocketProtocol::CloseCodeNormal);
    }

    // A login past the user's bound of web sessions ends his least
    // recently used one as a logout does: its socket closes normally and
    // its id is refused from then on.
    void loginPastTheBoundEndsTheLeastRecentlyUsedSession()
    {
        EventClient client(m_server->port(), QStringLiteral("CorvanUserSessionId=") + m_session, true);
        QVERIFY(client.waitForConnected());
        for (int i = 1; i < UserSessionPool::MaxUserSessionsPerClientType; ++i)
            m_server->addSession(10);
        const CurlAnswer login = m_server->request(
            QStringLiteral("POST"), QStringLiteral("/api/v1/login"), QString(),
            {QStringLiteral("--data-binary"), QStringLiteral("{\"userName\": \"user10\", \"password\": \"secret\"}")});
        QCOMPARE(login.status, 200);
        QVERIFY(client.waitForClose());
        QCOMPARE(client.socket.closeCode(), QWebSocketProtocol::CloseCodeNormal);
        QCOMPARE(m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/status"),
                                   QStringLiteral("Bearer ") + m_session)
                     .status,
                 401);
        QCOMPARE(m_server->server.userSessionPool()->userSessionsByUserId(10).size(),
                 UserSessionPool::MaxUserSessionsPerClientType);
    }

    void viewersGetTheirOwnRoomParts_data()
    {
        QTest::addColumn<EngineChange>("change");
        QTest::addColumn<int>("unreadOfMember");

        QTest::newRow("message posted") << EngineChange{[](Engine *e) {
            e->textMessageEngine()->createTextMessage(11, 5, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                      QStringLiteral("hi"), TextMessageProperties());
        }} << 3;
        QTest::newRow("message edited") << EngineChange{[](Engine *e) { edit(e, 500); }} << 2;
        QTest::newRow("room renamed") << EngineChange{[](Engine *e) { rename(e, 5); }} << 2;
        QTest::newRow("message deleted") << EngineChange{[](Engine *e) {
            e->textMessageEngine()->deleteTextMessageByTextMessageId(501);
        }} << 1;
    }

    // Two viewers of a private room, 10 a member who read nothing and 11
    // its moderator who wrote and read everything: the messages' frames
    // read the same for both, and each room frame carries the room's last
    // message, names the other member and holds the viewer's own count and
    // role.
    void viewersGetTheirOwnRoomParts()
    {
        QFETCH(EngineChange, change);
        QFETCH(int, unreadOfMember);

        PermissionsFixture &data = m_server->data;
        data.addRoom(5, RoomType::Private);
        data.addMember(10, 5);
        data.addModerator(11, 5);
        data.addTextMessage(500, 11, 5);
        data.addTextMessage(501, 11, 5);
        data.engine->textMessageEngine()->markTextMessagesInRoomAsRead(5, 11);
        EventClient member(m_server->port(), cookie(m_session), true);
        EventClient moderator(m_server->port(), cookie(m_server->addSession(11)), true);
        QVERIFY(member.waitForConnected());
        QVERIFY(moderator.waitForConnected());

        change.apply(data.engine);
        auto roomFrameIn = [](const EventClient &client) {
            return !client.frames.isEmpty() && client.frames.last().endsWith(QLatin1String("Updated:5"));
        };
        QVERIFY(QTest::qWaitFor([&] { return roomFrameIn(member) && roomFrameIn(moderator); }, 10000));
        QCOMPARE(member.texts.mid(0, member.texts.size() - 1), moderator.texts.mid(0, moderator.texts.size() - 1));

        const QJsonObject ofMember = member.lastRoom();
        const QJsonObject ofModerator = moderator.lastRoom();
        const qint64 lastMessageId =
            data.engine->textMessageEngine()->findLastTopLevelTextMessageByRoomId(5).textMessageId();
        for (const QJsonObject &room : {ofMember, ofModerator}) {
            QCOMPARE(room.value(QLatin1String("roomId")).toInteger(), 5);
            QCOMPARE(room.value(QLatin1String("lastMessage")).toObject().value(QLatin1String("messageId")).toInteger(),
                     lastMessageId);
        }
        QCOMPARE(ofMember.value(QLatin1String("displayName")).toString(), PermissionsFixture::user(11).displayName());
        QCOMPARE(ofModerator.value(QLatin1String("displayName")).toString(), PermissionsFixture::user(10).displayName());
        QCOMPARE(ofMember.value(QLatin1String("unreadMessageCount")).toInt(), unreadOfMember);
        QCOMPARE(ofModerator.value(QLatin1String("unreadMessageCount")).toInt(), 0);
        QCOMPARE(ofMember.value(QLatin1String("isModerator")).toBool(), false);
        QCOMPARE(ofModerator.value(QLatin1String("isModerator")).toBool(), true);
    }

    void renamedRoomFrameCarriesTheNewTitle_data()
    {
        QTest::addColumn<bool>("askedByTheList");

        QTest::newRow("title asked for by the room list") << true;
        QTest::newRow("title sent in an earlier frame") << false;
    }

    // Titles are kept once asked for: the frame of a rename tells the new
    // title, not the one kept from before it.
    void renamedRoomFrameCarriesTheNewTitle()
    {
        QFETCH(bool, askedByTheList);

        EventClient client(m_server->port(), cookie(m_session), true);
        QVERIFY(client.waitForConnected());
        if (askedByTheList) {
            QCOMPARE(m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/rooms"),
                                       QStringLiteral("Bearer ") + m_session)
                         .status,
                     200);
        } else {
            post(11, 7);
            QVERIFY(client.waitForFrames(2));
            QCOMPARE(client.lastRoom().value(QLatin1String("displayName")).toString(), QStringLiteral("room7"));
        }

        const qsizetype before = client.frames.size();
        rename(m_server->data.engine, 7);
        QVERIFY(client.waitForFrames(before + 1));
        QCOMPARE(client.frames.mid(before), QStringList{QStringLiteral("RoomUpdated:7")});
        QCOMPARE(client.lastRoom().value(QLatin1String("displayName")).toString(), QStringLiteral("renamed"));
    }

    void stalledReaderIsCutOff_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<int>("posts");

        // Events of 2 MiB: six stay within the bound even if the kernel's
        // buffers took none, and still leave a backlog past their few MiB;
        // a dozen pass the bound.
        QTest::newRow("encrypted, within the bound") << true << 6;
        QTest::newRow("unencrypted, within the bound") << false << 6;
        QTest::newRow("encrypted, past the bound") << true << 12;
        QTest::newRow("unencrypted, past the bound") << false << 12;
    }

    // A session's socket that stops reading is cut off once what waits for
    // it, little or much, was not taken for the whole stall time-out;
    // another socket of the room gets every event.
    void stalledReaderIsCutOff()
    {
        QFETCH(bool, tls);
        QFETCH(int, posts);

        webSocketServer()->setStallTimeout(500);
        EventClient reader(m_server->port(), cookie(m_session), true);
        QVERIFY(reader.waitForConnected());
        StalledClient stalled(m_server->port(), cookie(m_server->addSession(11)), tls);
        QVERIFY(QTest::qWaitFor([&] { return webSocketServer()->connectionCount() == 2; }, 10000));

        LogCapture capture;
        const QString text(2 * 1024 * 1024, QLatin1Char('x'));
        for (int i = 0; i < posts && webSocketServer()->connectionCount() == 2; ++i) {
            post(11, 7, 0, text);
            QVERIFY(reader.waitForFrames(2 * (i + 1)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(webSocketServer()->connectionCount(), 1, 30000);
        QVERIFY2(capture.lines().filter(QStringLiteral("bytes unread")).size() == 1,
                 qPrintable(capture.lines().join('\n')));

        const qsizetype before = reader.frames.size();
        const qint64 id = post(11, 7);
        QVERIFY(reader.waitForFrames(before + 2));
        QCOMPARE(reader.frames.mid(before), QStringList({QStringLiteral("TextMessagesCreated:%1").arg(id),
                                                          QStringLiteral("RoomUpdated:7")}));
        QVERIFY(waitForNoSockets(1));
    }

    // A user's event sockets are bounded, each may hold a backlog; one past
    // the bound is refused with 1008, and a freed place is taken again.
    void socketsPerUserAreBounded()
    {
        std::vector<std::unique_ptr<RawEventClient>> clients;
        for (int i = 0; i < WebSocketServer::MaxConnectionsPerUser; ++i) {
            // Sessions of their own: the bound is the user's.
            clients.push_back(std::make_unique<RawEventClient>(m_server->port(), cookie(m_server->addSession(10))));
            QVERIFY(clients.back()->waitForUpgrade());
        }
        QTRY_COMPARE(webSocketServer()->connectionCount(), WebSocketServer::MaxConnectionsPerUser);
        LogCapture capture;
        RawEventClient refused(m_server->port(), cookie(m_session));
        QVERIFY(refused.waitForUpgrade());
        QVERIFY(QTest::qWaitFor([&] { return refused.closeCode() != 0; }, 10000));
        QCOMPARE(refused.closeCode(), 1008);
        QCOMPARE(webSocketServer()->connectionCount(), WebSocketServer::MaxConnectionsPerUser);
        // Another user is not held to this one's bound.
        EventClient other(m_server->port(), cookie(m_server->addSession(11)), true);
        QVERIFY(other.waitForConnected());
        QTRY_COMPARE(webSocketServer()->connectionCount(), WebSocketServer::MaxConnectionsPerUser + 1);

        clients.pop_back();
        QTRY_COMPARE(webSocketServer()->connectionCount(), WebSocketServer::MaxConnectionsPerUser);
        RawEventClient again(m_server->port(), cookie(m_session));
        QVERIFY(again.waitForUpgrade());
        QTRY_COMPARE(webSocketServer()->connectionCount(), WebSocketServer::MaxConnectionsPerUser + 1);
        QCOMPARE(again.closeCode(), 0);
    }

    void upgradeHeadIsBounded_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("upgraded");

        const qint64 bound = WebSocketServer::MaxUpgradeHeadBytes;
        QTest::newRow("whole at the bound") << true << bound << true << true;
        QTest::newRow("whole at the bound, unencrypted") << false << bound << true << true;
        QTest::newRow("ends a byte past the bound") << true << bound + 1 << true << false;
        QTest::newRow("never ends") << true << 8 * bound << false << false;
        QTest::newRow("never ends, unencrypted") << false << 8 * bound << false << false;
    }

    // An upgrade head is taken whole within its bound; one that does not end
    // within it is closed unanswered at once, not held until the head
    // time-out, and leaves nothing behind.
    void upgradeHeadIsBounded()
    {
        QFETCH(bool, tls);
        QFETCH(qint64, size);
        QFETCH(bool, ended);
        QFETCH(bool, upgraded);

        QSslSocket socket;
        QByteArray received;
        QObject::connect(&socket, &QSslSocket::sslErrors, &socket,
                         [&](const QList<QSslError> &) { socket.ignoreSslErrors(); });
        QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&] { received += socket.readAll(); });
        const QByteArray head = paddedUpgradeHead(m_server->port(), cookie(m_session), size, ended);
        QCOMPARE(head.size(), size);
        auto send = [&] { socket.write(head); };
        if (tls) {
            QObject::connect(&socket, &QSslSocket::encrypted, &socket, send);
            socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_server->port());
        } else {
            QObject::connect(&socket, &QSslSocket::connected, &socket, send);
            socket.connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
        }
        if (upgraded) {
            QVERIFY(QTest::qWaitFor([&] { return received.contains("\r\n\r\n"); }, 10000));
            QVERIFY(received.startsWith("HTTP/1.1 101"));
            QTRY_COMPARE(webSocketServer()->connectionCount(), 1);
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
        QCOMPARE(received, QByteArray());
        QVERIFY(waitForNoSockets());
    }

    void readerOfLargeEventsStays_data()
    {
        QTest::addColumn<bool>("tls");

        QTest::newRow("encrypted") << true;
        QTest::newRow("unencrypted") << false;
    }

    // A burst of the largest events (texts of the longest length, each
    // character escaped in the JSON) queues far more than the bound at
    // once; a socket that reads them all is never cut off.
    void readerOfLargeEventsStays()
    {
        QFETCH(bool, tls);

        EventClient reader(m_server->port(), cookie(m_session), tls);
        QVERIFY(reader.waitForConnected());
        QVERIFY(QTest::qWaitFor([&] { return webSocketServer()->connectionCount() == 1; }, 10000));
        LogCapture capture;
        const QString text(client_server_protocol::TextMessageFrameBudget::MaxTextLength, QChar(1));
        constexpr int Burst = 4;
        for (int i = 0; i < Burst; ++i)
            post(11, 7, 0, text);
        QVERIFY(QTest::qWaitFor([&] { return reader.frames.size() >= 2 * Burst; }, 60000));
        QCOMPARE(webSocketServer()->connectionCount(), 1);
        QCOMPARE(capture.lines().filter(QStringLiteral("bytes unread")).size(), 0);
    }

    void clientFrames_data()
    {
        QTest::addColumn<QByteArray>("frames");
        QTest::addColumn<int>("closeCode");

        QTest::newRow("unmasked text") << rawEventFrame(0x81, "hi", false) << 1002;
        QTest::newRow("unmasked close") << rawEventFrame(0x88, QByteArray("\x03\xe8", 2), false) << 1002;
        // Refused from its first two bytes, before the rest of its header.
        QTest::newRow("unmasked long frame, header cut short") << QByteArray("\x82\x7e", 2) << 1002;
        QTest::newRow("masked, then unmasked") << rawEventFrame(0x81, "ok") + rawEventFrame(0x81, "no", false) << 1002;
        QTest::newRow("reserved bit") << rawEventFrame(0xC1, "hi") << 1002;
        QTest::newRow("reserved opcode") << rawEventFrame(0x83, "hi") << 1002;
        QTest::newRow("fragmented ping") << rawEventFrame(0x09, "p") << 1002;
        QTest::newRow("continuation without a message") << rawEventFrame(0x80, "c") << 1002;
        QTest::newRow("close returned") << rawEventFrame(0x88, QByteArray("\x0f\xa0" "bye", 5)) << 4000;
        QTest::newRow("close without a code") << rawEventFrame(0x88, QByteArray()) << 1000;
        QTest::newRow("fragments and a ping in between")
            << rawEventFrame(0x01, "a") + rawEventFrame(0x89, "ping!") + rawEventFrame(0x80, "b") << 0;
        // Lengths up to 2^63 - 1: added to what the message holds already,
        // they must not wrap below the bound.
        QTest::newRow("text frame of the largest length") << rawEventFrameHead(0x81, 0x7FFFFFFFFFFFFFFFULL) << 1009;
        QTest::newRow("continuation of the largest length")
            << rawEventFrame(0x01, "a") + rawEventFrameHead(0x80, 0x7FFFFFFFFFFFFFFFULL) << 1009;
        QTest::newRow("continuation with the top length bit set")
            << rawEventFrame(0x01, "abc") + rawEventFrameHead(0x00, 0xFFFFFFFFFFFFFFFFULL) << 1009;
    }

    // Every client frame is masked and follows the protocol, or the socket
    // closes with 1002; a close is returned with its code, a ping answered
    // with its payload in between the server's frames.
    void clientFrames()
    {
        QFETCH(QByteArray, frames);
        QFETCH(int, closeCode);

        RawEventClient client(m_server->port(), cookie(m_session));
        QVERIFY(client.waitForUpgrade());
        QVERIFY(QTest::qWaitFor([&] { return webSocketServer()->connectionCount() == 1; }, 10000));
        client.socket.write(frames);
        if (closeCode) {
            QVERIFY(QTest::qWaitFor([&] { return client.closeCode() != 0; }, 10000));
            QCOMPARE(client.closeCode(), closeCode);
            QVERIFY(waitForNoSockets());
            return;
        }
        QVERIFY(QTest::qWaitFor([&] { return !client.frames().isEmpty(); }, 10000));
        QCOMPARE(client.frames().first(), (QPair<int, QByteArray>(0xA, "ping!")));
        // Still served.
        const qint64 id = post(11, 7);
        QVERIFY(QTest::qWaitFor([&] { return client.frames().size() >= 3; }, 10000));
        QVERIFY(client.frames().at(1).second.contains(QByteArray::number(id)));
        QCOMPARE(webSocketServer()->connectionCount(), 1);
    }

    void upgradeHeadComesAlone_data()
    {
        QTest::addColumn<QByteArray>("afterHead");

        QTest::newRow("ping") << rawEventFrame(0x89, "early");
        QTest::newRow("unmasked text") << rawEventFrame(0x81, "hi", false);
        QTest::newRow("text of the largest length") << rawEventFrameHead(0x81, 0x7FFFFFFFFFFFFFFFULL);
        QTest::newRow("one byte") << QByteArray("\x81", 1);
    }

    // A client sends frames only once its upgrade is answered: bytes behind
    // the head close the socket unanswered, and nothing of it stays. Frames read with the head would reach the
    // WebSocket's own reader, which takes them unchecked and answers a ping
    // with a masked pong.
    void upgradeHeadComesAlone()
    {
        QFETCH(QByteArray, afterHead);

        RawEventClient client(m_server->port(), cookie(m_session), afterHead);
        QVERIFY(QTest::qWaitFor([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }, 10000));
        QCOMPARE(client.received, QByteArray());
        QVERIFY(waitForNoSockets());

        // The same client waiting for its answer is served.
        RawEventClient next(m_server->port(), cookie(m_session));
        QVERIFY(next.waitForUpgrade());
        QVERIFY(QTest::qWaitFor([&] { return webSocketServer()->connectionCount() == 1; }, 10000));
        next.socket.write(rawEventFrame(0x89, "early"));
        QVERIFY(QTest::qWaitFor([&] { return !next.frames().isEmpty(); }, 10000));
        QCOMPARE(next.frames().first(), (QPair<int, QByteArray>(0xA, "early")));
    }

    // A client that pings without reading is not answered ping for ping:
    // the server holds one pong for it, which answers its latest ping.
    void pingsOfAClientThatDoesNotReadHoldOnePong()
    {
        // On a loaded machine the pings take longer than the stall time to
        // go through, and a client that takes nothing for that long is cut.
        webSocketServer()->setStallTimeout(360000);
        RawEventClient client(m_server->port(), cookie(m_session));
        QVERIFY(client.waitForUpgrade());
        QVERIFY(QTest::qWaitFor([&] { return webSocketServer()->connectionCount() == 1; }, 10000));
        client.isReading = false;
        client.socket.setReadBufferSize(4096);
        // Far more pongs than both ends' kernel buffers hold.
        constexpr int Pings = 300000;
        const auto payloadOf = [](int ping) { return QByteArray::number(ping).rightJustified(125, '.'); };
        for (int ping = 1; ping <= Pings; ++ping)
            client.socket.write(rawEventFrame(0x89, payloadOf(ping)));
        // Bounds for a loaded machine: tens of MiB go through TLS both ways.
        QVERIFY(QTest::qWaitFor([&] { return client.socket.encryptedBytesToWrite() == 0; }, 180000));

        client.isReading = true;
        client.socket.setReadBufferSize(0);
        client.received += client.socket.readAll();
        QVERIFY(QTest::qWaitFor([&] {
            const auto frames = client.frames();
            return !frames.isEmpty() && frames.last().second == payloadOf(Pings);
        }, 180000));
        const auto frames = client.frames();
        QVERIFY2(frames.size() < Pings / 2, qPrintable(QString::number(frames.size())));
        QCOMPARE(webSocketServer()->connectionCount(), 1);
    }

    void oversizedMessageClosesTheSocket_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("frameSize");
        QTest::addColumn<bool>("closed");

        const int bound = int(WebSocketServer::MaxIncomingBytes);
        QTest::newRow("below the bound") << bound - 1024 << bound << false;
        QTest::newRow("one frame over the bound") << bound + 1024 << 2 * bound << true;
        QTest::newRow("small frames over the bound") << 4 * bound << bound / 4 << true;
    }

    // The server reads nothing clients send, so a message over the bound
    // closes its socket with 1009; the server goes on serving.
    void oversizedMessageClosesTheSocket()
    {
        QFETCH(int, size);
        QFETCH(int, frameSize);
        QFETCH(bool, closed);

        EventClient client(m_server->port(), cookie(m_session), true);
        QVERIFY(client.waitForConnected());
        client.socket.setOutgoingFrameSize(quint64(frameSize));
        client.socket.sendTextMessage(QString(size, QLatin1Char('x')));
        if (closed) {
            QVERIFY(client.waitForClose());
            QCOMPARE(client.socket.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
        } else {
            // The answer to a ping comes after the message was read.
            QSignalSpy pong(&client.socket, &QWebSocket::pong);
            client.socket.ping();
            QVERIFY(pong.wait(10000));
        }

        EventClient next(m_server->port(), cookie(m_session), true);
        QVERIFY(next.waitForConnected());
        const qint64 id = post(11, 7);
        QVERIFY(next.waitForFrames(2));
        QCOMPARE(next.frames.first(), QStringLiteral("TextMessagesCreated:%1").arg(id));
        if (!closed) {
            QVERIFY(client.waitForFrames(2));
            QCOMPARE(client.frames.first(), QStringLiteral("TextMessagesCreated:%1").arg(id));
        }
    }
};

CORVAN_TEST_APPLICATION_MAIN(EventWebSocketTest)

#include "EventWebSocketTest.moc"
