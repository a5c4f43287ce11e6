/*
 * Runs the requests that log out, delete, list and configure user sessions and renew web API
 * access tokens, against a server in the same process. Most tests log in through loggedIn, send a
 * request, and then compare the answer with what the session pool or the property engine holds on
 * the server side. sessionGone uses no connection and starts a request handler directly. init
 * makes a fresh server for each data row with the users 10 and 11 and the administrator 20, so the
 * session counts that the tests expect include only sessions they made themselves.
 */
#include "ProcessorTestServer.h"

#include "Engine.h"
#include "EngineError.h"
#include "LogCapture.h"
#include "RequestHandler.h"
#include "ServerPropertyEngine.h"
#include "WebApiAccessTokens.h"

#include "client_server_protocol/DeleteUserSessionRequest.h"
#include "client_server_protocol/LogoutRequest.h"
#include "client_server_protocol/RenewWebApiAccessTokenRequest.h"
#include "client_server_protocol/RenewWebApiAccessTokenResponse.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/SetPushNotificationEncryptionKeyRequest.h"
#include "client_server_protocol/SetUserPushNotificationOptionsRequest.h"
#include "client_server_protocol/SetUserSessionDiagnosticSettingsRequest.h"
#include "client_server_protocol/SetVoIPDeviceTokenRequest.h"
#include "client_server_protocol/UserSessionInfosRequest.h"
#include "client_server_protocol/UserSessionInfosResponse.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTest>

using namespace client_server_protocol;

namespace {

// A session as a listing shows it: client type and address.
QString sessionRequestsInfoText(const UserSessionInfo &info)
{
    return info.clientType().name() + QLatin1Char(' ') + QHostAddress(info.clientIpV4Address()).toString();
}

// The one setting a setter row is about, as text.
QString sessionRequestsStoredSetting(const UserSession &session, const QString &setting)
{
    // Lists the flags that are on, in a fixed order: settings of true, false, true for voice,
    // screen and video give "voice video".
    if (setting == QLatin1String("diagnostics")) {
        const UserSessionDiagnosticSettings &settings = session.userSessionDiagnosticSettings();
        QStringList flags;
        if (settings.isVoiceEchoEnabled())
            flags.append(QStringLiteral("voice"));
        if (settings.isScreenSharingEchoEnabled())
            flags.append(QStringLiteral("screen"));
        if (settings.isVideoEchoEnabled())
            flags.append(QStringLiteral("video"));
        return flags.join(QLatin1Char(' '));
    }
    if (setting == QLatin1String("voip"))
        return session.voIpDeviceToken();
    // Hex makes a binary key readable in a failure message: the bytes 01 02 ff give "0102ff".
    if (setting == QLatin1String("key"))
        return QString::fromLatin1(session.pushNotificationEncryptionKey().toHex());
    // Any other name means the push options. Options that are off, with the statuses 1 and 4, give
    // "off 1 4".
    const UserPushNotificationOptions &options = session.userPushNotificationOptions();
    QStringList text{options.isPushNotificationsEnabled() ? QStringLiteral("on") : QStringLiteral("off")};
    // QString::number writes the status as a number, although qint8 is a character type.
    for (qint8 status : options.presenceStatusesWithPushEnabled().list())
        text.append(QString::number(status));
    return text.join(QLatin1Char(' '));
}

QByteArray sessionRequestsDigest(const QByteArray &token)
{
    // Has to be the digest the server itself keeps for a token: renewWebApiAccessToken both fills
    // the store with it and compares the stored record against it.
    return QCryptographicHash::hash(token, QCryptographicHash::Sha1);
}

} // namespace

// The requests that end, list and configure sessions, over real connections.
class SessionRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;

    // A session of the user without a connection, as a mobile one left
    // behind by its device.
    UserSession *addSession(qint64 userId, ClientType clientType = ClientType::MacOS)
    {
        // Goes straight into the pool and counts there at once, though no client belongs to it.
        // The default client type MacOS differs from the Windows and Android of the logins, so a
        // listing shows which session is which.
        return m_server->sessions()->createUserSession(userId, UserSession::generateUserSessionId(), clientType,
                                                       QString(), QString(), QByteArray(), true);
    }

    // User names are "user" followed by the id. A failed login clears the connection, so the
    // caller's QVERIFY on the client catches a failed connect and a failed login alike. QVERIFY
    // cannot be used in here, because it returns without a value.
    ProcessorTestClient loggedIn(const QString &userName, ClientType clientType = ClientType::Windows,
                                 const QString &deviceToken = QString())
    {
        ProcessorTestClient client = m_server->connectClient();
        if (client && !m_server->login(client, userName, clientType, deviceToken))
            client.connection = nullptr;
        return client;
    }

    // The first message after the request, as the class expected: events
    // that the request sets off may follow it.
    template<typename Answer>
    static std::shared_ptr<Answer> answerTo(ProcessorTestClient &client, const NetworkMessage &request)
    {
        client.send(request);
        const auto messages = client.receive();
        // The result is null when nothing came and also when the first message is of another
        // class. The check for an empty list is needed because first() must not be called on one.
        return messages.isEmpty() ? nullptr : std::dynamic_pointer_cast<Answer>(messages.first());
    }

    UserSession *sessionOf(const ProcessorTestClient &client) const
    {
        // Needs a client whose connection is still there. The result is null once the pool no
        // longer knows the session.
        return m_server->sessions()->userSessionByUserSessionId(client.connection->userSessionId());
    }

    // Runs the deletions a handler scheduled, so a session still there
    // afterwards was kept, not just not yet gone.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        m_server->addUserWithPassword(10);
        m_server->addUserWithPassword(11);
        // The third argument makes user 20 an administrator; the rows use it for access to other
        // users' sessions and tokens.
        m_server->addUserWithPassword(20, UserStatus::Active, true);
    }
    void cleanup() { m_server.reset(); }

    void logout_data()
    {
        QTest::addColumn<bool>("withSecondConnection");

        QTest::newRow("one connection") << false;
        QTest::newRow("two connections") << true;
    }

    // The answer comes first; then the session and every connection bound
    // to it go, while the user's other session stays.
    void logout()
    {
        QFETCH(bool, withSecondConnection);

        ProcessorTestClient client = loggedIn(QStringLiteral("user10"));
        // A second login of the same user makes a second session, which has to outlive the logout
        // of the first.
        ProcessorTestClient other = loggedIn(QStringLiteral("user10"));
        QVERIFY(client && other);
        // Copied before the request, since the connection it is read from goes away with the
        // logout.
        const QByteArray userSessionId = client.connection->userSessionId();
        // Opened in both rows. When it is not bound to the session, it shows that the logout
        // leaves unrelated connections alone.
        ProcessorTestClient second = m_server->connectClient();
        QVERIFY(second);
        // Binds the connection on the server side without a login, which would create a session of
        // its own instead of sharing this one.
        if (withSecondConnection)
            second.connection->setUserSessionId(userSessionId);

        // The logout answer is taken as a plain Response, so the message type is checked
        // separately below.
        const auto answer = answerTo<Response>(client, LogoutRequest(31));
        QVERIFY(answer);
        QCOMPARE(answer->type(), NetworkMessageType::LogoutResponse);
        QCOMPARE(answer->requestId(), 31);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
        QVERIFY(client.socket->waitForDisconnected());
        if (withSecondConnection) {
            QVERIFY(second.socket->waitForDisconnected());
        } else {
            QVERIFY(second.connection);
            QVERIFY(second.socket->isConnected());
        }
        QVERIFY(!m_server->sessions()->userSessionByUserSessionId(userSessionId));
        // Two logins less the one logout leave one session.
        QCOMPARE(m_server->sessions()->userSessionCount(), 1);
        QVERIFY(sessionOf(other));
        QVERIFY(other.socket->isConnected());
    }

    void deleteUserSession_data()
    {
        // The target column names an entry of the hashes table in the test. isDeleted is separate
        // from errorText because an unknown or empty hash deletes nothing and still gives no
        // error.
        QTest::addColumn<QString>("requester");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<bool>("isDeleted");

        const QString denied = QStringLiteral("Permission denied.");
        QTest::newRow("own other session") << "user10" << "own" << QString() << true;
        QTest::newRow("own current session") << "user10" << "current" << QString() << true;
        QTest::newRow("another user's session") << "user10" << "user11" << denied << false;
        QTest::newRow("administrator, another user's session") << "user20" << "user11" << QString() << true;
        QTest::newRow("unknown hash") << "user10" << "unknown" << QString() << false;
        QTest::newRow("empty hash") << "user10" << "empty" << QString() << false;
    }

    // One's own sessions, or anybody's for an administrator; a hash that
    // names no session changes nothing and is no error.
    void deleteUserSession()
    {
        QFETCH(QString, requester);
        QFETCH(QString, target);
        QFETCH(QString, errorText);
        QFETCH(bool, isDeleted);

        ProcessorTestClient client = loggedIn(requester);
        QVERIFY(client);
        // Used only before the request is sent: in the row "own current session" the request ends
        // this very session.
        UserSession *own = sessionOf(client);
        // All targets are prepared in every row, so sessions that the request does not name are
        // also there and would be missed in the count.
        const QHash<QString, QByteArray> hashes = {
            {QStringLiteral("own"), addSession(own->userId())->userSessionIdHash()},
            {QStringLiteral("current"), own->userSessionIdHash()},
            {QStringLiteral("user11"), addSession(11)->userSessionIdHash()},
            {QStringLiteral("unknown"), QByteArray(32, 'u')},
            {QStringLiteral("empty"), QByteArray()},
        };
        // Counted after the table has added its sessions. It is 3 here: the login, the requester's
        // second session and the one of user 11. A successful deletion has to leave 2.
        const int sessionCount = m_server->sessions()->userSessionCount();

        const auto answer = answerTo<Response>(client, DeleteUserSessionRequest(32, hashes.value(target)));
        QVERIFY(answer);
        QCOMPARE(answer->type(), NetworkMessageType::DeleteUserSessionResponse);
        QCOMPARE(answer->requestId(), 32);
        QCOMPARE(answer->error().errorText(), errorText);
        QCOMPARE(answer->error().errorCode(),
                 errorText.isEmpty() ? ResponseErrorCode::NoError : ResponseErrorCode::CommonError);
        // The count and the lookup below must see the final state, so pending deletions are
        // carried out first.
        runDeferredDeletes();
        QCOMPARE(m_server->sessions()->userSessionCount(), sessionCount - (isDeleted ? 1 : 0));
        // Of the rows that delete nothing, only the denied one names an existing session, so only
        // there must the lookup still find it.
        QCOMPARE(m_server->sessions()->userSessionByUserSessionIdHash(hashes.value(target)) != nullptr,
                 !isDeleted && target != QLatin1String("unknown") && target != QLatin1String("empty"));
        // Deleting the session in use cuts the requester's own connection. In the other rows the
        // requester has to remain logged in.
        if (target == QLatin1String("current"))
            QVERIFY(client.socket->waitForDisconnected());
        else
            QVERIFY(sessionOf(client));
    }

    void userSessionInfos_data()
    {
        QTest::addColumn<QString>("requester");
        QTest::addColumn<qint64>("listedUserId");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QStringList>("sessions");

        // Written in sorted order, as the test sorts the received list before comparing. The MacOS
        // session comes from addSession and therefore has no address.
        const QStringList sessionsOf10{"Android 127.0.0.1", "MacOS 0.0.0.0", "Windows 127.0.0.1"};
        QTest::newRow("own sessions") << "user10" << qint64(10) << QString() << sessionsOf10;
        QTest::newRow("administrator, another user") << "user20" << qint64(10) << QString() << sessionsOf10;
        // A user without sessions is answered with an empty list, not with an error.
        QTest::newRow("administrator, user without sessions") << "user20" << qint64(11) << QString() << QStringList();
        QTest::newRow("another user") << "user10" << qint64(20) << "Permission denied." << QStringList();
    }

    // Each session of the listed user once, with its own hash, creation
    // time, client type and address (none without a connection).
    void userSessionInfos()
    {
        QFETCH(QString, requester);
        QFETCH(qint64, listedUserId);
        QFETCH(QString, errorText);
        QFETCH(QStringList, sessions);

        ProcessorTestClient windows = loggedIn(QStringLiteral("user10"));
        ProcessorTestClient android = loggedIn(QStringLiteral("user10"), ClientType::Android, QStringLiteral("dev"));
        QVERIFY(windows && android);
        // The third session of user 10, with no connection behind it.
        addSession(10);
        ProcessorTestClient administrator = loggedIn(QStringLiteral("user20"));
        QVERIFY(administrator);
        // A reference, so the chosen client itself is used. Both are logged in for every row, and
        // the administrator's session must not show up in the list for user 10.
        ProcessorTestClient &client = requester == QLatin1String("user10") ? windows : administrator;

        if (!errorText.isEmpty()) {
            // The response has no error form: the refusal comes as an event.
            const auto refusal = answerTo<ServerErrorEvent>(client, UserSessionInfosRequest(33, listedUserId));
            QVERIFY(refusal);
            QCOMPARE(refusal->explanation(), errorText);
            return;
        }
        const auto answer = answerTo<UserSessionInfosResponse>(client, UserSessionInfosRequest(33, listedUserId));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 33);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
        QCOMPARE(answer->userId(), listedUserId);
        QStringList listed;
        for (const UserSessionInfo &info : answer->userSessionInfos()) {
            listed.append(sessionRequestsInfoText(info));
            // The hash from the answer must lead back to a session in the pool; the other fields
            // are then checked against that one, so values mixed up between two sessions are
            // noticed.
            const UserSession *session = m_server->sessions()->userSessionByUserSessionIdHash(info.userSessionIdHash());
            QVERIFY(session);
            QCOMPARE(session->userId(), listedUserId);
            QCOMPARE(info.userSessionCreatedUtcInMillis(), session->createdUtcMillis());
            QCOMPARE(info.clientType(), session->clientType());
        }
        // The order of the answer is left open. Comparing the whole list still catches a session
        // that is missing or listed twice.
        listed.sort();
        QCOMPARE(listed, sessions);
    }

    void sessionSetting_data()
    {
        // Requests are kept as serialized bytes, so that rows of different request classes fit
        // into one column.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("changeSignals");

        const auto diagnostics =
            SetUserSessionDiagnosticSettingsRequest(40, UserSessionDiagnosticSettings(true, false, true))
                .toByteArray(false);
        QTest::newRow("diagnostic settings") << diagnostics << 1 << "diagnostics" << "voice video" << 1;
        // The second request changes nothing, so two answers are expected but only one signal.
        QTest::newRow("same diagnostic settings twice") << diagnostics << 2 << "diagnostics" << "voice video" << 1;

        const auto token = SetVoIPDeviceTokenRequest(40, QStringLiteral("voip-1")).toByteArray(false);
        QTest::newRow("VoIP device token") << token << 1 << "voip" << "voip-1" << 1;
        QTest::newRow("same VoIP device token twice") << token << 2 << "voip" << "voip-1" << 1;
        // A new session has no VoIP device token, so setting an empty one is no change and is not
        // announced.
        QTest::newRow("empty VoIP device token")
            << SetVoIPDeviceTokenRequest(40, QString()).toByteArray(false) << 1 << "voip" << "" << 0;

        const auto key = SetPushNotificationEncryptionKeyRequest(40, QByteArray("\x01\x02\xff", 3)).toByteArray(false);
        QTest::newRow("push encryption key") << key << 1 << "key" << "0102ff" << 1;
        QTest::newRow("same push encryption key twice") << key << 2 << "key" << "0102ff" << 1;

        const auto options =
            SetUserPushNotificationOptionsRequest(40, UserPushNotificationOptions(false, {1, 4})).toByteArray(false);
        QTest::newRow("push options") << options << 1 << "options" << "off 1 4" << 1;
        // Unlike the other settings, push options are announced even when they are equal to the
        // stored ones: two requests give two signals.
        QTest::newRow("same push options twice, both announced") << options << 2 << "options" << "off 1 4" << 2;
    }

    // Stored with the requester's session, announced when it changes (push
    // options on every call), and answered NoError each time.
    void sessionSetting()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, times);
        QFETCH(QString, setting);
        QFETCH(QString, stored);
        QFETCH(int, changeSignals);

        ProcessorTestClient client = loggedIn(QStringLiteral("user10"));
        QVERIFY(client);
        UserSession *session = sessionOf(client);
        UserSessionPool *pool = m_server->sessions();
        // The spies start after the login, so signals set off by the login itself are not counted.
        QSignalSpy diagnostics(pool, &UserSessionPool::userSessionDiagnosticSettingsChanged);
        QSignalSpy voip(pool, &UserSessionPool::userSessionVoIpDeviceTokenChanged);
        QSignalSpy key(pool, &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged);
        QSignalSpy options(pool, &UserSessionPool::userPushNotificationOptionsChanged);
        // Keyed by the names of the setting column, so the loop at the end can check the setting
        // under test and the three others together.
        const QHash<QString, QSignalSpy *> spies = {{QStringLiteral("diagnostics"), &diagnostics},
                                                    {QStringLiteral("voip"), &voip},
                                                    {QStringLiteral("key"), &key},
                                                    {QStringLiteral("options"), &options}};

        // Parses the request only to learn its type; the temporary unique_ptr frees the parsed
        // message at the end of the statement. A response has the type number that follows its
        // request's, which the loop relies on.
        const int requestType =
            std::unique_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(request))->type().toInt();
        for (int i = 0; i < times; ++i) {
            client.socket->sendPayload(request);
            const auto answers = client.receive();
            // Exactly one message per request: the requester gets the answer and no event about
            // its own change.
            QCOMPARE(answers.size(), 1);
            const auto answer = std::dynamic_pointer_cast<Response>(answers.first());
            QVERIFY(answer);
            QCOMPARE(answer->type().toInt(), requestType + 1);
            QCOMPARE(answer->requestId(), 40);
            QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
        }
        QCOMPARE(sessionRequestsStoredSetting(*session, setting), stored);
        // Counts all four signals, so a request that also touched a different setting would fail
        // here.
        for (auto spy = spies.cbegin(); spy != spies.cend(); ++spy)
            QCOMPARE(spy.value()->count(), spy.key() == setting ? changeSignals : 0);
    }

    void sessionGone_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("log");

        // A captured line begins with its level, followed by the message text.
        const QStringList notFound{QStringLiteral("critical UserSession not found")};
        QTest::newRow("logout") << LogoutRequest(50).toByteArray(false) << QStringList();
        QTest::newRow("diagnostic settings")
            << SetUserSessionDiagnosticSettingsRequest(50, UserSessionDiagnosticSettings(true, true, true))
                   .toByteArray(false)
            << QStringList();
        QTest::newRow("VoIP device token") << SetVoIPDeviceTokenRequest(50, QStringLiteral("t")).toByteArray(false)
                                           << QStringList();
        QTest::newRow("push encryption key")
            << SetPushNotificationEncryptionKeyRequest(50, QByteArray("k")).toByteArray(false) << notFound;
        QTest::newRow("push options")
            << SetUserPushNotificationOptionsRequest(50, UserPushNotificationOptions()).toByteArray(false) << notFound;
    }

    // A session that ended before its request was handled (as the web API
    // can hand one on): NoError, and only the push settings complain.
    void sessionGone()
    {
        QFETCH(QByteArray, request);
        QFETCH(QStringList, log);

        const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(request));
        // The 32 bytes of 'g' are a session id that was never given out, which puts the handler in
        // the same position as one whose session has ended.
        RequestHandler *handler = m_server->processor->createRequestHandler(*message, 10, QByteArray(32, 'g'));
        QVERIFY(handler);
        // The signal hands over a bare pointer, and the unique_ptr takes ownership of the response
        // in the lambda.
        std::unique_ptr<Response> answer;
        connect(handler, &RequestHandler::responseCreated, this,
                [&answer](Response *response) { answer.reset(response); });
        // Begins just before the handler runs, so the exact comparison at the end sees the lines
        // from this point on and not those from setting up.
        LogCapture capture;
        handler->startAndDeleteLater();
        // No event loop runs between the start and this check, so the handler has to answer before
        // startAndDeleteLater returns.
        QVERIFY(answer);
        QCOMPARE(answer->type().toInt(), message->type().toInt() + 1);
        QCOMPARE(answer->requestId(), 50);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
        QCOMPARE(capture.lines(), log);
    }

    void renewWebApiAccessToken_data()
    {
        QTest::addColumn<QString>("requester");
        QTest::addColumn<qint64>("targetUserId");
        QTest::addColumn<qint64>("expireUtcInMillis");
        // The value 0 marks the row in which no record may be written; the test branches on it. It
        // cannot be mistaken for a real expiry, as a request with 0 is stored as -1.
        QTest::addColumn<qint64>("storedExpiry");

        QTest::newRow("own, with an expiry")
            << "user10" << qint64(10) << qint64(4102444800000) << qint64(4102444800000);
        // An expiry of 0 or below means none: both 0 and -7 are stored as -1, while 5000 in the
        // administrator's row is kept as it is.
        QTest::newRow("own, expiry 0") << "user10" << qint64(10) << qint64(0) << qint64(-1);
        QTest::newRow("own, negative expiry") << "user10" << qint64(10) << qint64(-7) << qint64(-1);
        QTest::newRow("administrator, another user") << "user20" << qint64(11) << qint64(5000) << qint64(5000);
        // No record: the map stays as it was, the empty token says so.
        QTest::newRow("administrator, unknown user") << "user20" << qint64(99) << qint64(5000) << qint64(0);
    }

    // A new 16-byte token replaces the user's earlier one; only its digest is
    // kept, with the expiry asked for when it is a time, else none (-1).
    void renewWebApiAccessToken()
    {
        QFETCH(QString, requester);
        QFETCH(qint64, targetUserId);
        QFETCH(qint64, expireUtcInMillis);
        QFETCH(qint64, storedExpiry);

        ServerPropertyEngine *properties = m_server->data.engine->serverPropertyEngine();
        properties->setBasicGlobalPermissions(permissions_text::global(QString(), PermissionState::Granted));
        // Users 10 and 11 start with a token each, with the digests of "old10" and "old11" and the
        // expiry 77. The test can then tell a replaced record from an added one and an untouched
        // one.
        WebApiAccessTokens earlier;
        for (qint64 userId : {qint64(10), qint64(11)})
            earlier.insert(WebApiAccessToken(userId, 77, sessionRequestsDigest("old" + QByteArray::number(userId))));
        properties->setWebApiAccessTokens(earlier);
        ProcessorTestClient client = loggedIn(requester);
        QVERIFY(client);

        LogCapture capture;
        const auto answer = answerTo<RenewWebApiAccessTokenResponse>(client, 
            RenewWebApiAccessTokenRequest(34, targetUserId, expireUtcInMillis));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 34);
        const WebApiAccessTokens tokens = properties->webApiAccessTokens();
        // For the unknown user 99 the answer still arrives as the normal response class. The
        // failure shows in the empty token, the unchanged map and a critical line in the log.
        if (storedExpiry == 0) {
            QVERIFY(answer->webApiAccessToken().isEmpty());
            QCOMPARE(tokens.toByteArray(), earlier.toByteArray());
            QVERIFY(capture.lines().contains(QStringLiteral("critical ") + EngineError::userNotFoundByUserId(99)));
            return;
        }
        QCOMPARE(answer->webApiAccessToken().size(), 16);
        const WebApiAccessToken stored = tokens.userIdToTokenMap().value(targetUserId);
        QCOMPARE(stored.userId(), targetUserId);
        QCOMPARE(stored.expireUtcInMillis(), storedExpiry);
        // The answer carries the token itself, while the store must hold its digest, so the
        // comparison has to hash the answer first.
        QCOMPARE(stored.tokenHash(), sessionRequestsDigest(answer->webApiAccessToken()));
        QCOMPARE(tokens.userIdByTokenHash(stored.tokenHash()), targetUserId);
        // The digest of the earlier token must no longer lead to a user, which is how the old
        // token stops working. The lookup gives -1 when it finds none.
        QCOMPARE(tokens.userIdByTokenHash(sessionRequestsDigest("old" + QByteArray::number(targetUserId))), -1);
        // Still two records: the target's was replaced in place, and the other user's was kept.
        QCOMPARE(tokens.userIdToTokenMap().size(), 2);
    }
};

// A QCoreApplication is enough, since the sockets and deferred deletions need an event loop but no
// display.
QTEST_GUILESS_MAIN(SessionRequestsTest)
#include "SessionRequestsTest.moc"
