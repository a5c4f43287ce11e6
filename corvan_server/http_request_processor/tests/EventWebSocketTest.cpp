#include "HttpApiTestServer.h"

#include "TestApplication.h"

#include "TextMessageEngine.h"
#include "TextMessageProperties.h"

#include <QJsonArray>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTest>
#include <QWebSocket>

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
        for (const QJsonValue &message : data.value(QLatin1String("messages")).toArray())
            ids.append(QString::number(message.toObject().value(QLatin1String("messageId")).toInteger()));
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

private slots:
    // Room 7 of users 10 and 11 with message 100; room 8 of user 11 alone.
    void init()
    {
        m_server = std::make_unique<HttpApiTestServer>();
        PermissionsFixture &data = m_server->data;
        for (qint64 userId : {10, 11})
            m_server->addUser(userId);
        data.addRoom(7);
        data.addRoom(8);
        data.addMember(10, 7);
        data.addMember(11, 7);
        data.addMember(11, 8);
        data.addTextMessage(100, 11, 7);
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
    // of a room the viewer is not in.
    void replySequence()
    {
        EventClient client(m_server->port(), QStringLiteral("CorvanUserSessionId=") + m_session, true);
        QVERIFY(client.waitForConnected());
        post(11, 8);
        const qint64 reply = post(11, 7, 100);
        QVERIFY(client.waitForFrames(3));
        QCOMPARE(client.frames, QStringList({QStringLiteral("TextMessagesCreated:%1").arg(reply),
                                             QStringLiteral("TextMessagesUpdated:100"),
                                             QStringLiteral("RoomUpdated:7")}));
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
