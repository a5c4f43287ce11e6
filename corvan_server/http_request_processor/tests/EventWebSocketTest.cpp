#include "HttpApiTestServer.h"

#include "LogCapture.h"
#include "TestApplication.h"

#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "TextMessageEngine.h"
#include "TextMessageProperties.h"

#include <QJsonArray>
#include <functional>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTest>
#include <QWebSocket>

namespace {

// What a table row does to the engine.
struct EngineChange
{
    std::function<void(Engine *)> apply;
};

} // namespace

Q_DECLARE_METATYPE(EngineChange)

namespace {

// A browser's event socket: the handshake with the cookies given, over TLS
// or not, and the frames it receives as "type:ids".
struct EventClient
{
    QWebSocket socket;
    QStringList frames;

    EventClient(quint16 port, const QString &cookie, bool tls)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket,
                         [this](const QString &text) { frames.append(describe(text)); });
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
};

} // namespace

// The event WebSocket on the shared port, with Qt's WebSocket client as
// the browser.
class EventWebSocketTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpApiTestServer> m_server;
    QString m_session;

    qint64 post(qint64 userId, qint64 roomId, qint64 parentId = 0)
    {
        return m_server->data.engine->textMessageEngine()->createTextMessage(
            userId, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("hi"),
            TextMessageProperties());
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
        QTest::newRow("unknown session") << "CorvanUserSessionId=00112233445566778899aabbccddeeff" << true << false;
        QTest::newRow("stale first, live second")
            << "CorvanUserSessionId=00112233; other=1; CorvanUserSessionId=%1" << true << true;
        QTest::newRow("not hex first, live second") << "CorvanUserSessionId=zz; CorvanUserSessionId=%1" << true << false;
        QTest::newRow("name in another case") << "corvanusersessionid=%1" << true << false;
    }

    // A refused socket is closed with 1008; an accepted one gets the events.
    void authentication()
    {
        QFETCH(QString, cookie);
        QFETCH(bool, tls);
        QFETCH(bool, accepted);

        EventClient client(m_server->port(), cookie.contains(QLatin1String("%1")) ? cookie.arg(m_session) : cookie, tls);
        if (!accepted) {
            QVERIFY(client.waitForClose());
            QCOMPARE(client.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
            QCOMPARE(client.socket.closeReason(), QStringLiteral("Authentication failed"));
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
        QTest::newRow("room created with the viewer") << createRoom({10, 11}) << QStringList{"RoomCreated:9"};
        QTest::newRow("room created without the viewer") << createRoom({11}) << QStringList();
        QTest::newRow("room deleted") << deleteRoom(7) << QStringList{"RoomDeleted:7"};
        QTest::newRow("room of others deleted") << deleteRoom(8) << QStringList();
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
};

CORVAN_TEST_APPLICATION_MAIN(EventWebSocketTest)

#include "EventWebSocketTest.moc"
