/*
 * Sends logins with good, bad and odd credentials to a test server and checks three things against
 * each other: the answer, the server's session table and the session id bound to the connection.
 * Most tests go through a connected client; the last two take a stateless handler straight from
 * the processor and get its answer by signal. All of them share one server, which is built afresh
 * before each test or data row and destroyed after it, so session counts start from zero. Answers
 * and delayed session ends arrive through the event loop, so the tests wait for them instead of
 * reading them at once.
 */
#include "ProcessorTestServer.h"

#include "LogCapture.h"
#include "RequestHandler.h"

#include <QCoreApplication>
#include <QTest>

using namespace client_server_protocol;

// Logins over real connections against the local user table.
class LoginRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;

private slots:
    // Qt Test runs this before every data row, not just once per test function. User 12 is left
    // out here: the "unknown user" row relies on that, and loginOnABoundConnection() adds that
    // user itself.
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        m_server->addUserWithPassword(10);
        m_server->addUserWithPassword(11, UserStatus::Suspended);
        // No password at all, as an account of an older database may come.
        m_server->data.storage->userDao()->insertOrReplaceUser(
            User(13, QStringLiteral("user13"), QString(), UserStatus::Active, false, UserProperties(), 1000, 1000));
    }
    void cleanup() { m_server.reset(); }

    void login_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");

        // The next two rows send this hash in the password field. Unchanged it is accepted like
        // the password; with its letters upper-cased it counts as a wrong password, so the
        // comparison is case-sensitive.
        const QString hash = User::calculatePasswordHash(QStringLiteral("secret"));
        QTest::newRow("password") << "user10" << "secret" << int(LoginResponseStatus::Success);
        QTest::newRow("stored hash") << "user10" << hash << int(LoginResponseStatus::Success);
        QTest::newRow("stored hash in upper case") << "user10" << hash.toUpper()
                                                   << int(LoginResponseStatus::InvalidPasswordError);
        QTest::newRow("wrong password") << "user10" << "Secret" << int(LoginResponseStatus::InvalidPasswordError);
        QTest::newRow("unknown user") << "user12" << "secret" << int(LoginResponseStatus::NoSuchUserError);
        QTest::newRow("name in another case") << "User10" << "secret" << int(LoginResponseStatus::NoSuchUserError);
        QTest::newRow("suspended") << "user11" << "secret" << int(LoginResponseStatus::AccountIsNotActiveError);
        // The same status as with the right password: the answer for a suspended account does not
        // tell whether the password matched.
        QTest::newRow("suspended, wrong password") << "user11" << "x"
                                                   << int(LoginResponseStatus::AccountIsNotActiveError);
        // An account without a stored hash has no password that matches it.
        QTest::newRow("no stored hash, empty password")
            << "user13" << "" << int(LoginResponseStatus::InvalidPasswordError);
        QTest::newRow("no stored hash, a password") << "user13" << "secret"
                                                    << int(LoginResponseStatus::InvalidPasswordError);
    }

    // One answer; a success leaves one session, named in the answer, and
    // the connection bound to it; a failure leaves nothing.
    void login()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(int, status);

        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        const bool isSuccess = status == LoginResponseStatus::Success;
        client.send(LoginRequest(21, userName, password, ClientType::Windows, QString(), true));
        // A success brings two messages in a fixed order, the login answer and then the UDP key
        // event; a failure brings the answer alone. The size check must come before first() and
        // last(), which need a non-empty list.
        const auto answers = client.receive(isSuccess ? 2 : 1);
        QCOMPARE(answers.size(), isSuccess ? 2 : 1);
        const auto answer = std::dynamic_pointer_cast<LoginResponse>(answers.first());
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 21);
        QCOMPARE(int(answer->status().value()), status);
        QVERIFY(!answer->isCloudModeEnabled());
        QCOMPARE(m_server->sessions()->userSessionCount(), isSuccess ? 1 : 0);
        if (!isSuccess) {
            QCOMPARE(answer->userId(), -1);
            QVERIFY(answer->userSessionId().isEmpty());
            QVERIFY(client.connection->userSessionId().isEmpty());
            return;
        }
        // The literal 10 holds because every row expecting success logs in as user10. A success
        // row for another user would need the expected id as a column.
        QCOMPARE(answer->userId(), 10);
        UserSession *session = m_server->sessions()->userSessionByUserSessionId(answer->userSessionId());
        QVERIFY(session);
        QCOMPARE(session->userId(), 10);
        QCOMPARE(client.connection->userSessionId(), answer->userSessionId());
        // The key sent to the client must be the one its session holds, or the two sides would not
        // share a key.
        const auto key = std::dynamic_pointer_cast<UdpCryptKeyChangedEvent>(answers.last());
        QVERIFY(key);
        QCOMPARE(key->udpCryptKey(), session->udpCryptKey());
    }

    // A device goes on with its session, unless that is ending (a changed
    // password ends it a moment later); desktops get one per login.
    void sessionsPerDevice_data()
    {
        QTest::addColumn<int>("clientType");
        QTest::addColumn<QString>("firstToken");
        QTest::addColumn<QString>("secondToken");
        QTest::addColumn<bool>("isFirstEnding");
        QTest::addColumn<bool>("isReused");

        QTest::newRow("Android, same token") << int(ClientType::Android) << "token-a" << "token-a" << false << true;
        QTest::newRow("Android, another token")
            << int(ClientType::Android) << "token-a" << "token-b" << false << false;
        QTest::newRow("Android, same token, first ending")
            << int(ClientType::Android) << "token-a" << "token-a" << true << false;
        QTest::newRow("Windows") << int(ClientType::Windows) << "token-a" << "token-a" << false << false;
        // Two phones without push tokens are two devices.
        QTest::newRow("iOS, neither with a token") << int(ClientType::iOS) << "" << "" << false << false;
        QTest::newRow("Android, neither with a token") << int(ClientType::Android) << "" << "" << false << false;
    }

    // Logs the same user in on two connections that are both open, and compares the session ids.
    // With "token-a" twice on Android the ids match and one session exists; with "token-b" second
    // they differ and there are two.
    void sessionsPerDevice()
    {
        QFETCH(int, clientType);
        QFETCH(QString, firstToken);
        QFETCH(QString, secondToken);
        QFETCH(bool, isFirstEnding);
        QFETCH(bool, isReused);

        const ClientType type = ClientType::fromInt(clientType);
        ProcessorTestClient first = m_server->connectClient();
        ProcessorTestClient second = m_server->connectClient();
        QVERIFY(first && second);
        const auto firstLogin = m_server->login(first, QStringLiteral("user10"), type, firstToken);
        QVERIFY(firstLogin);
        UserSession *firstSession = m_server->sessions()->userSessionByUserSessionId(firstLogin->userSessionId());
        // Gone idle, its connection lost but not yet dropped.
        firstSession->setIdleState(true);
        // An ending session stays in the table until its delay has run out. The count of 2 below
        // includes it, so the second login has to be done before then.
        if (isFirstEnding)
            firstSession->end(100);
        // Created after the first login, so the lines checked below come from the second one only.
        LogCapture capture;
        const auto secondLogin = m_server->login(second, QStringLiteral("user10"), type, secondToken);
        QVERIFY(secondLogin);
        QCOMPARE(secondLogin->userSessionId() == firstLogin->userSessionId(), isReused);
        QCOMPARE(m_server->sessions()->userSessionCount(), isReused ? 1 : 2);
        QCOMPARE(second.connection->userSessionId(), secondLogin->userSessionId());
        // In the reused row this shows that the login woke the session that was set idle above.
        QVERIFY(!m_server->sessions()->userSessionByUserSessionId(secondLogin->userSessionId())->isIdle());
        // The line must appear exactly when a session is reused. Its text names Android, the
        // client type of the only such row; a reuse row for another type would need its own text.
        QCOMPARE(capture.lines().contains(QStringLiteral("debug UserSession found for \"Android\" mobile device")),
                 isReused);
        // The new login outlives the session that was ending.
        if (isFirstEnding) {
            QTRY_VERIFY(!m_server->sessions()->userSessionByUserSessionId(firstLogin->userSessionId()));
            QVERIFY(m_server->sessions()->userSessionByUserSessionId(secondLogin->userSessionId()));
            QCOMPARE(second.connection->userSessionId(), secondLogin->userSessionId());
        }
    }

    // A connection keeps its first session, and a second login on it makes
    // none.
    void loginOnABoundConnection()
    {
        // The second user exists and the password sent is right, so the refusal below can only
        // come from the connection being bound already.
        m_server->addUserWithPassword(12);
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        const auto first = m_server->login(client, QStringLiteral("user10"));
        QVERIFY(first);
        const auto second = client.exchange<LoginResponse>(
            LoginRequest(9, QStringLiteral("user12"), QStringLiteral("secret"), ClientType::Windows, QString(), true));
        QVERIFY(second);
        QCOMPARE(second->status(), LoginResponseStatus::UnknownError);
        QCOMPARE(second->userId(), -1);
        QVERIFY(second->userSessionId().isEmpty());
        QCOMPARE(m_server->sessions()->userSessionCount(), 1);
        QCOMPARE(client.connection->userSessionId(), first->userSessionId());
    }

    // The web API's login has no connection: a new session every time.
    void loginWithoutConnection()
    {
        QList<QByteArray> sessionIds;
        for (int i = 0; i < 2; ++i) {
            RequestHandler *handler = m_server->processor->createStatelessRequestHandler(
                LoginRequest(30 + i, QStringLiteral("user10"), QStringLiteral("secret"), ClientType::Web, QString(),
                             false));
            QVERIFY(handler);
            std::unique_ptr<Response> answer;
            // The slot takes ownership of the response, hence the unique_ptr. The connection is
            // made before the start so that the signal cannot be missed.
            connect(handler, &RequestHandler::responseCreated, this,
                    [&answer](Response *response) { answer.reset(response); });
            handler->startAndDeleteLater();
            // Starting must not answer within the call itself; the answer comes once QTRY_VERIFY
            // runs the event loop.
            QVERIFY(!answer);
            QTRY_VERIFY(answer);
            const auto *login = dynamic_cast<LoginResponse *>(answer.get());
            QVERIFY(login);
            QCOMPARE(login->status(), LoginResponseStatus::Success);
            sessionIds.append(login->userSessionId());
        }
        QVERIFY(sessionIds.first() != sessionIds.last());
        QCOMPARE(m_server->sessions()->userSessionCount(), 2);
    }

    // The routine runs in a later turn, never for a handler gone by then.
    void handlerDeletedBeforeItsTurn()
    {
        RequestHandler *handler = m_server->processor->createStatelessRequestHandler(
            LoginRequest(40, QStringLiteral("user10"), QStringLiteral("secret"), ClientType::Web, QString(), false));
        QVERIFY(handler);
        bool isAnswered = false;
        connect(handler, &RequestHandler::responseCreated, this, [&isAnswered](Response *response) {
            isAnswered = true;
            delete response;
        });
        handler->startAndDeleteLater();
        // Deleted before any event is processed, so the start is still pending.
        delete handler;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!isAnswered);
        // A deleted handler can emit nothing, so a missing answer alone proves little; the empty
        // session table shows that the login did not run either.
        QCOMPARE(m_server->sessions()->userSessionCount(), 0);
    }
};

// Provides a QCoreApplication, whose event loop the connections and queued handlers need. The moc
// file is included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(LoginRequestsTest)
#include "LoginRequestsTest.moc"
