/*
 * Runs a whole server in the process and checks how it treats messages by the state of the
 * sender's session: none, ending, ended by a logout just ahead, or logged in. Most tests send
 * through a connected test client and compare the answers as text, with the expected text built
 * from the message as decoded from the wire. The permission check and handler creation of the web
 * API are called on the processor directly, with no connection between. The table-driven tests
 * pair a `_data` function with the function that fetches its columns, and every row starts on a
 * new server.
 */
#include "ProcessorTestServer.h"

#include "LogCapture.h"
#include "RequestHandler.h"

#include "DataFrame.h"
#include "RoomEngine.h"
#include "UserSessionExpirer.h"

#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreateUserRequest.h"
#include "client_server_protocol/DeleteRoomRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/LogoutRequest.h"
#include "client_server_protocol/PresenceStatusesRequest.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"
#include "client_server_protocol/TextMessageDeletedEvent.h"
#include "client_server_protocol/UdpPingRequest.h"
#include "client_server_protocol/SendInviteRequest.h"

#include <QDateTime>
#include <QTest>

using namespace client_server_protocol;
// A message of a table row; named for this file, whose rows hold messages
// of any class.
struct ProcessorMessagePointer : std::shared_ptr<const NetworkMessage>
{
    using shared_ptr::shared_ptr;
};
// Lets the pointer travel in a QVariant, which is how Qt Test stores table cells and how QFETCH
// reads them back. It has to stand at global scope and ahead of the first addColumn or QFETCH that
// uses the type.
Q_DECLARE_METATYPE(ProcessorMessagePointer)

namespace {

// An invitation to room 8 for user 4, as a client writes it.
ArgList processorInviteArgs()
{
    // The values carry no names on the wire, so their order and widths must match what
    // SendInviteRequest::fromArgs reads: one 32-bit number, then the two 64-bit ids.
    ArgList args;
    args.appendInt32(19);
    args.appendInt64(8);
    args.appendInt64(4);
    return args;
}

// The debug text of a message as the server decodes it from the wire.
QString receivedText(const NetworkMessage &message)
{
    // createFromByteArray hands over a raw pointer, owned here. A message that cannot be decoded
    // gives an empty text, so the comparison in the test fails instead of crashing.
    const std::unique_ptr<NetworkMessage> received(NetworkMessage::createFromByteArray(message.toByteArray(false)));
    return received ? received->toString() : QString();
}

// A text as the logging stream writes it: quoted, with escapes.
QString quotedInLog(const QString &text)
{
    // The temporary QDebug writes into the string and is gone at the end of the statement, so the
    // line is complete when read. The stream puts a space after each item, which trimmed()
    // removes: user2 becomes "user2" with its quotes and nothing behind.
    QString line;
    QDebug(&line) << text;
    return line.trimmed();
}

} // namespace

class NetworkMessageProcessorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;

private slots:
    // Qt Test calls this before every row, not once per test function, so sessions and rooms made
    // by one row are never seen by the next.
    void init()
    {
        // User 1 is the admin and user 2 an ordinary user; the permission rows rely on that
        // difference, and on user 9 not existing.
        m_server = std::make_unique<ProcessorTestServer>();
        m_server->data.addAdmin(1);
        m_server->data.addUser(2);
    }
    void cleanup() { m_server.reset(); }

    // Whatever a connection without a session sends, unless it may come
    // before login: requests, requests refused to everybody, and messages
    // that are not requests. A session that is ending (its user's password
    // changed; it goes a moment later) counts as none.
    void loginFirst_data()
    {
        // Column names and types must match the QFETCH lines of the test function exactly; a
        // mismatch shows only when the test runs.
        QTest::addColumn<ProcessorMessagePointer>("message");
        QTest::addColumn<bool>("isOfEndingSession");

        QTest::newRow("request") << ProcessorMessagePointer(new PresenceStatusesRequest(3, {1, 2})) << false;
        QTest::newRow("refused request") << ProcessorMessagePointer(new UdpPingRequest(4)) << false;
        QTest::newRow("event") << ProcessorMessagePointer(new TextMessageDeletedEvent(77)) << false;
        QTest::newRow("request of an ending session")
            << ProcessorMessagePointer(new PresenceStatusesRequest(3, {1, 2})) << true;
        QTest::newRow("event of an ending session")
            << ProcessorMessagePointer(new TextMessageDeletedEvent(77)) << true;
    }

    void loginFirst()
    {
        QFETCH(ProcessorMessagePointer, message);
        QFETCH(bool, isOfEndingSession);

        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        QByteArray userSessionId;
        // The session is made directly in the session store and bound to the connection by hand,
        // so no login answer mixes with the one under test. It is ended before it is bound, so the
        // connection never holds a live session.
        if (isOfEndingSession) {
            UserSession *session = m_server->sessions()->createUserSession(
                2, UserSession::generateUserSessionId(), ClientType::Windows, QString(), QString(), QByteArray(), true);
            session->end(60000);
            userSessionId = session->userSessionId();
            client.connection->setUserSessionId(userSessionId);
        }
        client.send(*message);
        // A binding's key may come ahead of the answer; nothing else.
        auto answers = client.receiveUntil<ServerErrorEvent>();
        answers.removeIf([](const auto &received) { return std::dynamic_pointer_cast<UdpCryptKeyChangedEvent>(received); });
        // Checked before first() is used: QCOMPARE leaves the function on failure, so an empty
        // list is never read.
        QCOMPARE(answers.size(), 1);
        const auto answer = std::dynamic_pointer_cast<ServerErrorEvent>(answers.first());
        QVERIFY2(answer, qPrintable(answers.first()->toString()));
        QCOMPARE(answer->explanation(),
                 QStringLiteral("You need to login first to perform this action: ") + receivedText(*message));
        // The refusal neither closes the connection nor changes its binding: the id stays empty in
        // the first three rows, and stays that of the ending session in the last two.
        QVERIFY(client.socket->isConnected());
        QCOMPARE(client.connection->userSessionId(), userSessionId);
    }

    // A request sent right behind a logout, in the same write, finds the
    // session over: it changes nothing.
    void requestBehindLogout()
    {
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        // The session belongs to the admin, so missing admin rights cannot be what stops the room
        // from being created.
        UserSession *session = m_server->sessions()->createUserSession(
            1, UserSession::generateUserSessionId(), ClientType::Windows, QString(), QString(), QByteArray(), true);
        client.connection->setUserSessionId(session->userSessionId());
        ArgList createRoomArgs;
        createRoomArgs.appendInt32(4);
        createRoomArgs.appendString(QStringLiteral("after logout"));
        const CreatePublicRoomRequest createRoom = CreatePublicRoomRequest::fromArgs(createRoomArgs);
        // Each message gets a frame of its own, and the two frames are joined into one write. Two
        // separate sends would not guarantee that the second request is already waiting behind the
        // logout.
        client.socket->sendRaw(DataFrame(LogoutRequest(3).toByteArray(false)).toByteArray()
                               + DataFrame(createRoom.toByteArray(false)).toByteArray());
        // The session's key and presence come in between, as on any binding.
        auto answers = client.receiveUntil<ServerErrorEvent>();
        answers.removeIf([](const auto &received) {
            return std::dynamic_pointer_cast<UdpCryptKeyChangedEvent>(received)
                   || std::dynamic_pointer_cast<PresenceStatusChangedEvent>(received);
        });
        // What is left must be the logout's response and then the refusal, in that order; the
        // checks below take them as first and last.
        QCOMPARE(answers.size(), 2);
        QVERIFY2(std::dynamic_pointer_cast<LogoutResponse>(answers.first()), qPrintable(answers.first()->toString()));
        const auto refusal = std::dynamic_pointer_cast<ServerErrorEvent>(answers.last());
        QVERIFY2(refusal, qPrintable(answers.last()->toString()));
        QCOMPARE(refusal->explanation(),
                 QStringLiteral("You need to login first to perform this action: ") + receivedText(createRoom));
        // No room is added in init, so zero rooms shows that the refused request had no effect.
        QCOMPARE(m_server->data.engine->roomEngine()->allRooms().rooms().size(), 0);
    }

    // What a logged-in client gets for messages that no handler serves:
    // the request's error response where the protocol has one, else an
    // event; every one keeps the session alive.
    void loggedInClient_data()
    {
        QTest::addColumn<ProcessorMessagePointer>("message");
        QTest::addColumn<QString>("answer");

        // Room 55 does not exist, hence the reason in the expected text. The 17 returns as the
        // request id of the response; the 18 of the next row appears nowhere, because an event
        // answers it.
        ArgList deleteRoomArgs;
        deleteRoomArgs.appendInt32(17);
        deleteRoomArgs.appendInt64(55);
        QTest::newRow("denied, with an error response")
            << ProcessorMessagePointer(new DeleteRoomRequest(DeleteRoomRequest::fromArgs(deleteRoomArgs)))
            << QStringLiteral("DeleteRoomResponse 17 Permission denied: Room not found by roomId=55.");
        QTest::newRow("denied, without an error response")
            << ProcessorMessagePointer(
                   new CreateUserRequest(18, QStringLiteral("new"), QStringLiteral("secret"), UserProperties()))
            << QStringLiteral("ServerErrorEvent Permission denied: Admin rights required.");
        const ProcessorMessagePointer response(
            new LoginResponse(5, LoginResponseStatus::Success, QByteArray(32, 's'), 2, false));
        QTest::newRow("not a request")
            << response
            << QStringLiteral("ServerErrorEvent Permission denied: PermissionManager: Unexpected NetworkMessage: ")
                   + receivedText(*response) + QLatin1Char('.');
        // A type granted that nobody serves: an invitation.
        QTest::newRow("granted, no handler")
            << ProcessorMessagePointer(new SendInviteRequest(SendInviteRequest::fromArgs(processorInviteArgs())))
            << QStringLiteral("ServerErrorEvent Unhandled case: 248");
    }

    void loggedInClient()
    {
        QFETCH(ProcessorMessagePointer, message);
        QFETCH(QString, answer);

        // The login goes over the connection here, so the user needs a password. User 10 is no
        // admin, which the row expecting "Admin rights required" depends on.
        m_server->addUserWithPassword(10);
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        QVERIFY(m_server->login(client, QStringLiteral("user10")));
        UserSessionExpirer *expirer =
            m_server->sessions()->userSessionByUserSessionId(client.connection->userSessionId())->userSessionExpirer();
        const qint64 loggedIn = expirer->lastAccessedByClientUtcMillis();
        // A request served before login does not keep the session alive.
        QVERIFY(client.exchange<HandshakeResponse>(HandshakeRequest(2, 21, HostPort(), {})));
        QCOMPARE(expirer->lastAccessedByClientUtcMillis(), loggedIn);

        // Taken after the handshake and just ahead of the send, so a later access time can come
        // only from the message under test. The comparison at the end allows equality, since both
        // may fall in the same millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        client.send(*message);
        const auto answers = client.receive();
        QCOMPARE(answers.size(), 1);
        // Both kinds of answer are brought to one text form, such as "DeleteRoomResponse 17
        // Permission denied: ...". An answer of another class leaves the text empty and so fails
        // the comparison.
        QString text;
        if (const auto event = std::dynamic_pointer_cast<ServerErrorEvent>(answers.first()))
            text = QStringLiteral("ServerErrorEvent ") + event->explanation();
        else if (const auto response = std::dynamic_pointer_cast<Response>(answers.first()))
            text = QStringLiteral("%1 %2 %3").arg(response->type().name()).arg(response->requestId()).arg(
                response->error().errorText());
        QCOMPARE(text, answer);
        QVERIFY(expirer->lastAccessedByClientUtcMillis() >= before);
    }

    // The web API's check: denials are logged with the operation, the
    // user's name and the reason; grants are not.
    void checkPermission_data()
    {
        QTest::addColumn<ProcessorMessagePointer>("message");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<bool>("isGranted");
        QTest::addColumn<QStringList>("log");

        // Three rows share this one message and differ only in the user: 1 is granted, 2 is denied
        // by name, and 9 is denied with an empty name in the log.
        const ProcessorMessagePointer createUser(
            new CreateUserRequest(1, QStringLiteral("new"), QStringLiteral("secret"), UserProperties()));
        QTest::newRow("granted") << createUser << qint64(1) << true << QStringList();
        QTest::newRow("denied with a reason")
            << createUser << qint64(2) << false
            << QStringList{QStringLiteral("warning ") +
                           quotedInLog(QStringLiteral("Permission denied, operation 'CreateUserRequest', user "
                                                      "'user2', denial reason: 'Admin rights required'"))};
        QTest::newRow("denied, unknown user")
            << createUser << qint64(9) << false
            << QStringList{QStringLiteral("warning ") +
                           quotedInLog(QStringLiteral("Permission denied, operation 'CreateUserRequest', user '', "
                                                      "denial reason: 'Admin rights required'"))};
        const ProcessorMessagePointer response(
            new LoginResponse(5, LoginResponseStatus::Success, QByteArray(32, 's'), 2, false));
        // Uses toString() directly rather than receivedText, as checkPermission gets the object
        // itself and nothing is decoded. This text is logged twice: alone, then inside the denial
        // reason behind "PermissionManager: ".
        const QString unexpected = QStringLiteral("Unexpected NetworkMessage: ") + response->toString();
        QTest::newRow("denied without a rule")
            << response << qint64(2) << false
            << QStringList{QStringLiteral("warning ") + quotedInLog(unexpected),
                           QStringLiteral("warning ") +
                               quotedInLog(QStringLiteral("Permission denied, operation 'LoginResponse', user "
                                                          "'user2', denial reason: 'PermissionManager: ") +
                                           unexpected + QLatin1Char('\''))};
    }

    void checkPermission()
    {
        QFETCH(ProcessorMessagePointer, message);
        QFETCH(qint64, userId);
        QFETCH(bool, isGranted);
        QFETCH(QStringList, log);

        // Has to exist before the check runs. The whole capture is compared, so the granted row
        // also proves that nothing is logged.
        LogCapture capture;
        QCOMPARE(m_server->processor->checkPermission(*message, userId).isGranted(), isGranted);
        QCOMPARE(capture.lines(), log);
    }

    // The web API's handlers have no connection, and their own copy of the
    // request.
    void webApiHandlers()
    {
        NetworkMessageProcessor *processor = m_server->processor;
        QCOMPARE(processor->server(), &m_server->server);
        // Held by a pointer so that it can be destroyed before the handler starts; the answer must
        // then come from the handler's own copy.
        auto ping = std::make_unique<TcpPingRequest>(6, 4242, 0);
        // No session with this id exists, so no handler is made, although the same ping gets one
        // from the stateless call below.
        QCOMPARE(processor->createRequestHandler(*ping, 2, QByteArray(32, 's')), nullptr);
        QCOMPARE(processor->createStatelessRequestHandler(PresenceStatusesRequest(7, {1})), nullptr);

        RequestHandler *handler = processor->createStatelessRequestHandler(*ping);
        QVERIFY(handler);
        ping.reset();
        QCOMPARE(handler->userId(), -1);
        QVERIFY(handler->userSessionId().isEmpty());
        QVERIFY(handler->connectionId().isEmpty());
        QCOMPARE(handler->tcpConnection(), nullptr);
        std::unique_ptr<Response> answer;
        // Connected before the start, because the answer is read right after startAndDeleteLater
        // returns, with no event loop run between. The lambda takes ownership of the response,
        // while the handler deletes itself and must not be deleted here.
        connect(handler, &RequestHandler::responseCreated, this, [&answer](Response *response) { answer.reset(response); });
        handler->startAndDeleteLater();
        const auto *pong = dynamic_cast<TcpPingResponse *>(answer.get());
        QVERIFY(pong);
        QCOMPARE(pong->requestId(), 6);
        QCOMPARE(pong->clientTimestampUtcInMillis(), 4242);
    }

    void statelessRequestsAreNotSupported()
    {
        // The refusal comes back as a value: no response object, only the error text.
        const RequestResult result = m_server->processor->handleStatelessRequest(TcpPingRequest(1, 2, 3), 1);
        QCOMPARE(result.response, nullptr);
        QCOMPARE(result.errorText, QStringLiteral("Unsupported"));
        // Looking the type up by name succeeds only once it is registered with Qt's meta-type
        // system.
        QVERIFY(QMetaType::fromName("RequestResult").isValid());
    }
};

// Starts a QCoreApplication, so the test needs no display. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(NetworkMessageProcessorTest)
#include "NetworkMessageProcessorTest.moc"
