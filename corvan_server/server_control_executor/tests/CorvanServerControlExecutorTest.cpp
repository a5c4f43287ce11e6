#include "ClientConnection.h"
#include "ControlTestSupport.h"
#include "CorvanServerControlExecutorImpl.h"
#include "FreeTestPort.h"
#include "LogCapture.h"
#include "PermissionsFixture.h"
#include "TestCertificate.h"
#include "server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "server_control_protocol/PingRequest.h"
#include "server_control_protocol/PingResponse.h"
#include "server_control_protocol/ServerErrorEvent.h"
#include "server_control_protocol/ServerInitialInfoRequest.h"
#include "server_control_protocol/ServerInitialInfoResponse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTest>

#include <memory>

using namespace corvan_server_control_protocol;
using corvan_server_control_executor_impl::CorvanServerControlExecutorImpl;

namespace {

// Forty lower-case hexadecimal digits, the form in which the server accepts a hash; the malformed
// rows are derived from it by capitals or by a replaced last character.
const QString ExecutorTestHash = QStringLiteral("5baa61e4c9b93f3f0682250b6cf8331b7ee68fd8");
// Differs from the first hash, so that a test can tell which of two commands took effect.
const QString ExecutorTestOtherHash = QStringLiteral("7c4a8d09ca3762af61e59520943dc26494f8941b");
// 2100-01-01, newer than any clock of a test run.
constexpr qint64 ExecutorTestFuture = 4102444800000;

// The arguments of one CreateOrUpdateAdminAccountCommand as a test row holds them. The rows fill
// it by position, so the order of the fields must stay that of the braces in the _data() methods.
struct AdminCommand
{
    QString userName;
    QString passwordHash;
    // Compared with the stored modification time: a command for an existing account takes effect
    // only when this is greater.
    qint64 lastModifiedUtcMillis;
};

} // namespace

// Lets the struct and its list be columns for addColumn() and QFETCH. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(AdminCommand)
Q_DECLARE_METATYPE(QList<AdminCommand>)

class CorvanServerControlExecutorTest : public QObject
{
    Q_OBJECT

private:
    // Set once in initTestCase(), which Qt Test runs before the other tests, and only read from
    // then on.
    SslCertificate m_certificate;

    // An executor connected to a stand-in, with the ping of its connection
    // taken out.
    struct Channel
    {
        PermissionsFixture fixture;
        ControlServerStandIn standIn;
        std::unique_ptr<CorvanServerControlExecutorImpl> executor;

        // The listen address is the one the executor reports in its initial info; a default
        // HostPort stands for a server without a listener. The cast is unchecked and relies on
        // create() returning the Impl class, which the tests need for clientConnection().
        Channel(const SslCertificate &certificate, const HostPort &listen)
            : standIn(certificate)
            , executor(static_cast<CorvanServerControlExecutorImpl *>(CorvanServerControlExecutor::create(
                  fixture.engine, HostPort(QStringLiteral("127.0.0.1"), standIn.port()), listen, nullptr)))
        {
        }

        bool open()
        {
            executor->start();
            return standIn.waitForClients(1) && standIn.waitForPayloads(1) && !standIn.takePayloads().isEmpty();
        }

        // The next message from the server; null when none comes.
        std::unique_ptr<NetworkMessage> receive()
        {
            if (!standIn.waitForPayloads(1))
                return nullptr;
            QList<QByteArray> payloads = standIn.takePayloads();
            // Two messages arriving together count as a failure, so an unexpected extra one is not
            // dropped unnoticed.
            if (payloads.size() != 1)
                return nullptr;
            return std::unique_ptr<NetworkMessage>(NetworkMessage::createFromByteArray(payloads.first()));
        }

        // What the server answers to a ServerInitialInfoRequest; since the
        // server handles messages in order, every message sent before it
        // has been handled once it is back.
        std::unique_ptr<ServerInitialInfoResponse> askInitialInfo(qint32 requestId)
        {
            // The request id should come back in the answer; the tests that look at it compare it
            // themselves.
            standIn.sendPayload(ServerInitialInfoRequest(requestId).toByteArray());
            std::unique_ptr<NetworkMessage> answer = receive();
            // The type is checked first because the cast below does not check it.
            if (!answer || answer->type() != NetworkMessageType::ServerInitialInfoResponse)
                return nullptr;
            // Copied, because the received message is deleted when this method returns.
            return std::make_unique<ServerInitialInfoResponse>(static_cast<ServerInitialInfoResponse &>(*answer));
        }
    };

    // Finds the timer by its object name, so renaming it in the executor breaks the tests that
    // fire it by hand.
    static QTimer *pingTimer(CorvanServerControlExecutor &executor)
    {
        return executor.findChild<QTimer *>(QStringLiteral("pingTimer"));
    }

    // Keeps the captured lines that begin with the level warning or critical, in their order, so
    // that tests can compare the whole list without depending on info or debug output.
    static QStringList warningsAndWorse(const QStringList &lines)
    {
        QStringList result;
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("warning ")) || line.startsWith(QLatin1String("critical ")))
                result.append(line);
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        // This first use also makes the default TLS configuration trust the authority, which has
        // to happen before an executor connects. If openssl fails, the run ends here and Qt Test
        // skips the tests.
        QVERIFY(controlTestAuthority().isValid());
        // Issued for the address to which the channels connect their executors.
        m_certificate = controlTestAuthority().issue(QStringLiteral("127.0.0.1"));
        QVERIFY(!m_certificate.isNull());
    }

    // Every attempt takes the next id, one that cannot be sent too, and the
    // ids go on across connections.
    void pingsOnConnectionAndOnTimer()
    {
        Channel channel(m_certificate, HostPort(QStringLiteral("127.0.0.1"), 7777));
        QTimer *timer = pingTimer(*channel.executor);
        // The timer already runs before start(), so a ping can fall due while there is no
        // connection.
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), CorvanServerControlExecutorImpl::PingIntervalMs);
        QVERIFY(!timer->isSingleShot());
        // Taking this id uses it up. The ping without a socket then takes base + 1, the first
        // connection base + 2, the timer base + 3 and the renewed connection base + 4.
        const int base = Request::nextRequestId();
        {
            LogCapture log;
            // Emits the signal directly instead of waiting for a whole interval. As start() has
            // not been called, there is no socket and the attempt is only logged.
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
            QCOMPARE(log.lines(), QStringList{QStringLiteral("critical m_socket is nullptr")});
        }
        // Takes exactly one message and checks that it is a ping with the given id, this process's
        // id and a timestamp less than 60 seconds from the present clock.
        const auto expectPing = [&](int requestId) {
            std::unique_ptr<NetworkMessage> message = channel.receive();
            QVERIFY(message);
            QCOMPARE(message->type(), NetworkMessageType::PingRequest);
            const auto &ping = static_cast<const PingRequest &>(*message);
            QCOMPARE(ping.requestId(), requestId);
            QCOMPARE(ping.processId(), QCoreApplication::applicationPid());
            QVERIFY(qAbs(ping.clientTimestampUtcMillis() - QDateTime::currentMSecsSinceEpoch()) < 60000);
        };
        channel.executor->start();
        QVERIFY(channel.standIn.waitForClients(1));
        expectPing(base + 2);
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        expectPing(base + 3);

        // Drops the connection from the server's side; the renewal is then fired at once instead
        // of after its delay of 1 to 5 seconds.
        channel.standIn.client()->abort();
        QVERIFY(runScheduledControlRenewal(*channel.executor->clientConnection()));
        QVERIFY(channel.standIn.waitForClients(2));
        expectPing(base + 4);
        // Losing and renewing the connection must leave the ping timer running at the same
        // interval.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), CorvanServerControlExecutorImpl::PingIntervalMs);
    }

    // After start() a socket exists but has no connection, so the log line differs from that of a
    // ping before start().
    void pingWhileControlServerUnreachable()
    {
        const HostPort closed(QStringLiteral("127.0.0.1"), freeTestPort());
        PermissionsFixture fixture;
        std::unique_ptr<CorvanServerControlExecutor> executor(
            CorvanServerControlExecutor::create(fixture.engine, closed, HostPort(), nullptr));
        executor->start();
        // Capturing begins after start(), so that only the lines of the ping itself are compared.
        LogCapture log;
        QVERIFY(QMetaObject::invokeMethod(pingTimer(*executor), "timeout"));
        QCOMPARE(warningsAndWorse(log.lines()), QStringList{QStringLiteral("critical m_socket is not connected")});
    }

    // The last row expects an empty host and port 0, which is how a server without a listener
    // shows in the answer.
    void serverInitialInfo_data()
    {
        QTest::addColumn<bool>("isListening");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("listening") << true << QStringLiteral("127.0.0.1") << 7777;
        QTest::newRow("listening on IPv6") << true << QStringLiteral("::1") << 40001;
        QTest::newRow("no listener") << false << QString() << 0;
    }

    void serverInitialInfo()
    {
        QFETCH(bool, isListening);
        QFETCH(QString, host);
        QFETCH(int, port);
        // Only the listen address varies between rows; the control connection itself stays on
        // 127.0.0.1.
        Channel channel(m_certificate, isListening ? HostPort(host, quint16(port)) : HostPort());
        QVERIFY(channel.open());
        const std::unique_ptr<ServerInitialInfoResponse> info = channel.askInitialInfo(42);
        QVERIFY(info);
        // Holds for the row without a listener too: an empty host does not make the response null.
        QVERIFY(!info->isNull());
        QCOMPARE(info->requestId(), 42);
        QCOMPARE(info->processId(), QCoreApplication::applicationPid());
        QCOMPARE(info->workingDirectory(), QDir::currentPath());
        QCOMPARE(info->host(), host);
        QCOMPARE(info->port(), quint16(port));
    }

    // A control server that asks on without reading the answers has them
    // held up to a bound, each several times the size of its request; then
    // the connection is given up and renewed.
    void unreadAnswersAreBounded()
    {
        using corvan_server_control_executor_impl::ClientConnection;
        Channel channel(m_certificate, HostPort(QStringLiteral("127.0.0.1"), 7777));
        QVERIFY(channel.open());
        QSslSocket *peer = channel.standIn.client();
        peer->setReadBufferSize(4096);
        disconnect(peer, &QSslSocket::readyRead, nullptr, nullptr);
        // Guarded, because the socket may be deleted when the connection is given up; the pointer
        // then becomes null, which the loop accepts.
        const QPointer<QSslSocket> socket = channel.executor->clientConnection()->findChild<QSslSocket *>();
        QVERIFY(socket);
        LogCapture log;
        const QString warning = QStringLiteral("warning Control server reads none of the");
        const auto isWarned = [&] { return !log.lines().filter(warning).isEmpty(); };
        // One block of 4096 framed requests; at most 100 rounds send 409600 of them, and the loop
        // ends early once the warning is logged.
        const QByteArray requests = DataFrame(ServerInitialInfoRequest(7).toByteArray()).toByteArray().repeated(4096);
        // Answers far beyond what the system's buffers take on both sides.
        for (int round = 0; round < 100 && !isWarned(); ++round) {
            channel.standIn.sendRaw(requests);
            // Runs the event loop, so that requests are handled and the unsent bytes can grow
            // between two checks.
            QTest::qWait(5);
            // Adds the bytes still waiting for encryption to those encrypted but not yet written,
            // as either alone would miss part of what is held in memory. The bound may be passed
            // by at most 1024 bytes.
            QVERIFY(!socket || socket->bytesToWrite() + socket->encryptedBytesToWrite()
                                   <= ClientConnection::MaxBytesToWrite + 1024);
        }
        QVERIFY(isWarned());
        // The requests behind, on a connection given up, are not answered
        // into it, each with a line of its own.
        QCOMPARE(log.lines().filter(QStringLiteral("m_socket is not connected")).size(), 0);
        QVERIFY(runScheduledControlRenewal(*channel.executor->clientConnection()));
        QVERIFY(channel.standIn.waitForClients(2));
        QVERIFY(channel.standIn.waitForPayloads(1));
        // Removes the ping of the new connection, as open() does for the first one.
        channel.standIn.takePayloads();
        // The flood used id 7, so an answer with id 8 can only belong to this request.
        const std::unique_ptr<ServerInitialInfoResponse> info = channel.askInitialInfo(8);
        QVERIFY(info);
        QCOMPARE(info->requestId(), 8);
    }

    // The stored user "user1" is no administrator, with the hash "hash" and
    // 1000 as both creation and modification time.
    void adminAccountCommands_data()
    {
        // Each row lists the commands to send, then the account to look up and what it should hold
        // afterwards.
        QTest::addColumn<QList<AdminCommand>>("commands");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("isCreated");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QString>("passwordHash");
        // -1: the server's clock at creation.
        QTest::addColumn<qint64>("lastModifiedUtcMillis");
        const QString boss = QStringLiteral("cloud.boss");
        const QString user1 = QStringLiteral("user1");
        // The 5000 of the command is not stored: a new account gets the server's clock as its
        // modification time.
        QTest::newRow("new name becomes an administrator")
            << QList<AdminCommand>{{boss, ExecutorTestHash, 5000}} << boss << true << true << ExecutorTestHash
            << qint64(-1);
        // The account now carries the server's clock, so the second command with 5000 is older
        // than it and its other hash is not taken.
        QTest::newRow("same time again changes nothing")
            << QList<AdminCommand>{{boss, ExecutorTestHash, 5000}, {boss, ExecutorTestOtherHash, 5000}} << boss
            << true << true << ExecutorTestHash << qint64(-1);
        // Only a time beyond the server's clock at creation can update the account just made,
        // hence the far future.
        QTest::newRow("newer than the creation changes hash and time")
            << QList<AdminCommand>{{boss, ExecutorTestHash, 5000}, {boss, ExecutorTestOtherHash, ExecutorTestFuture}}
            << boss << true << true << ExecutorTestOtherHash << ExecutorTestFuture;
        // 1001 is greater than the stored 1000, so hash and time change, yet the user does not
        // become an administrator.
        QTest::newRow("existing user, newer time") << QList<AdminCommand>{{user1, ExecutorTestHash, 1001}} << user1
                                                   << false << false << ExecutorTestHash << qint64(1001);
        // 1000 is not greater than 1000: the comparison is strict, and an equal time leaves the
        // old hash.
        QTest::newRow("existing user, same time") << QList<AdminCommand>{{user1, ExecutorTestHash, 1000}} << user1
                                                  << false << false << QStringLiteral("hash") << qint64(1000);
        QTest::newRow("existing user, older time") << QList<AdminCommand>{{user1, ExecutorTestHash, 999}} << user1
                                                   << false << false << QStringLiteral("hash") << qint64(1000);
        // A name names one account in any letter case.
        QTest::newRow("existing user in another case, newer time")
            << QList<AdminCommand>{{QStringLiteral("User1"), ExecutorTestHash, 1001}} << user1 << false << false
            << ExecutorTestHash << qint64(1001);
        QTest::newRow("existing user in another case, older time")
            << QList<AdminCommand>{{QStringLiteral("USER1"), ExecutorTestHash, 1}} << user1 << false << false
            << QStringLiteral("hash") << qint64(1000);
    }

    // Stores user 1, sends the commands of the row in order and compares the resulting account,
    // its times and the log.
    void adminAccountCommands()
    {
        QFETCH(QList<AdminCommand>, commands);
        QFETCH(QString, userName);
        QFETCH(bool, isCreated);
        QFETCH(bool, isAdmin);
        QFETCH(QString, passwordHash);
        QFETCH(qint64, lastModifiedUtcMillis);
        Channel channel(m_certificate, HostPort());
        UserEngine *userEngine = channel.fixture.engine->userEngine();
        QCOMPARE(userEngine->nextUserId(), qint64(1));
        userEngine->createUser(PermissionsFixture::user(1));
        QVERIFY(channel.open());
        LogCapture log;
        // Together with the time taken after the answer, this brackets the moment at which an
        // account can have been created.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        for (const AdminCommand &command : commands) {
            channel.standIn.sendPayload(
                CreateOrUpdateAdminAccountCommand(command.userName, command.passwordHash, command.lastModifiedUtcMillis)
                    .toByteArray());
        }
        // Must come before the checks below: until the answer is back, commands may still be
        // unhandled.
        QVERIFY(channel.askInitialInfo(7));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const User user = userEngine->findUserByUserName(userName);
        QVERIFY(!user.isNull());
        QCOMPARE(user.isAdmin(), isAdmin);
        QCOMPARE(user.status(), UserStatus::Active);
        QCOMPARE(user.passwordHash(), passwordHash);
        // Rows with two commands expect a single info line as well, since an update logs none.
        const QStringList infoLines = log.lines().filter(QRegularExpression(QStringLiteral("^info ")));
        if (isCreated) {
            QVERIFY(user.userId() != 1);
            QCOMPARE(user.properties().nickname(), QStringLiteral("Administrator"));
            QCOMPARE(user.properties().firstName(), QString());
            QVERIFY(user.createdUtcMillis() >= before && user.createdUtcMillis() <= after);
            // With -1 the modification time must equal the creation time; otherwise it is the time
            // of the accepted command.
            QCOMPARE(user.lastModifiedUtcMillis(),
                     lastModifiedUtcMillis == -1 ? user.createdUtcMillis() : lastModifiedUtcMillis);
            QCOMPARE(infoLines, QStringList{QStringLiteral("info Admin account created: User name: admin")});
        } else {
            // An existing account keeps its id, properties and creation time; a command may change
            // only its hash and modification time.
            QCOMPARE(user.userId(), qint64(1));
            QCOMPARE(user.properties(), PermissionsFixture::user(1).properties());
            QCOMPARE(user.createdUtcMillis(), qint64(1000));
            QCOMPARE(user.lastModifiedUtcMillis(), lastModifiedUtcMillis);
            QCOMPARE(infoLines, QStringList());
        }
        QCOMPARE(warningsAndWorse(log.lines()), QStringList());
    }

    // A command that would store what no login should meet (an empty hash,
    // which an empty password matches, or a hash not in the stored form,
    // which only itself matches) or a name no other road accepts changes
    // nothing and is logged, without the hash.
    void malformedAdminCommandsChangeNothing_data()
    {
        // The rows for the existing user carry 1001, newer than the stored 1000, so that the time
        // cannot be the reason why nothing changes.
        QTest::addColumn<AdminCommand>("command");
        const QString boss = QStringLiteral("cloud.boss");
        const QString user1 = QStringLiteral("user1");
        QTest::newRow("new name, empty hash") << AdminCommand{boss, QString(), 5000};
        QTest::newRow("existing user, empty hash") << AdminCommand{user1, QString(), 1001};
        QTest::newRow("existing user, short hash") << AdminCommand{user1, QStringLiteral("secret"), 1001};
        QTest::newRow("existing user, hash in capitals") << AdminCommand{user1, ExecutorTestHash.toUpper(), 1001};
        // 39 digits and a blank make 40 characters, so a check of the length alone would let this
        // hash through.
        QTest::newRow("existing user, hash with a blank")
            << AdminCommand{user1, ExecutorTestHash.left(39) + QLatin1Char(' '), 1001};
        QTest::newRow("empty name") << AdminCommand{QString(), ExecutorTestHash, 5000};
        QTest::newRow("name with a blank") << AdminCommand{QStringLiteral("cloud boss"), ExecutorTestHash, 5000};
        QTest::newRow("name of 129 characters") << AdminCommand{QString(129, QLatin1Char('b')), ExecutorTestHash, 5000};
    }

    // Compares the stored user with the fixture's, counts the accounts and expects exactly one
    // critical line.
    void malformedAdminCommandsChangeNothing()
    {
        QFETCH(AdminCommand, command);
        Channel channel(m_certificate, HostPort());
        UserEngine *userEngine = channel.fixture.engine->userEngine();
        userEngine->createUser(PermissionsFixture::user(1));
        QVERIFY(channel.open());
        LogCapture log;
        channel.standIn.sendPayload(
            CreateOrUpdateAdminAccountCommand(command.userName, command.passwordHash, command.lastModifiedUtcMillis)
                .toByteArray());
        QVERIFY(channel.askInitialInfo(7));

        // Still one account: a refused new name must not leave a user behind.
        QCOMPARE(userEngine->allUsers().users().size(), 1);
        const User user1 = userEngine->findUserByUserId(1);
        QCOMPARE(user1.passwordHash(), PermissionsFixture::user(1).passwordHash());
        QCOMPARE(user1.lastModifiedUtcMillis(), PermissionsFixture::user(1).lastModifiedUtcMillis());
        QVERIFY(!user1.isAdmin());
        const QStringList lines = warningsAndWorse(log.lines());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("critical CreateOrUpdateAdminAccountCommand refused: ")),
                 qPrintable(lines.first()));
        // An empty string is contained in any line, so the check makes sense only for a hash that
        // is not empty. Ignoring case also finds a hash logged in other letters.
        if (!command.passwordHash.isEmpty())
            QVERIFY(!lines.first().contains(command.passwordHash, Qt::CaseInsensitive));
    }

    // Messages the server does not act on are logged or passed over, and
    // the channel goes on.
    void messagesNotActedOn_data()
    {
        // The expected lines are listed in the order in which they are logged, since the whole
        // list is compared.
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("ping response") << PingResponse(3, 1234).toByteArray() << QStringList();
        QTest::newRow("server error event")
            << ServerErrorEvent(QStringLiteral("quota exceeded")).toByteArray()
            << QStringList{QStringLiteral("warning \"quota exceeded\"")};
        QTest::newRow("ping request") << PingRequest(3, 1234, 99).toByteArray()
                                      << QStringList{QStringLiteral("critical Unexpected NetworkMessageType:  10")};
        QTest::newRow("initial info response")
            << ServerInitialInfoResponse(3, 99, QStringLiteral("/"), QString(), 0).toByteArray()
            << QStringList{QStringLiteral("critical Unexpected NetworkMessageType:  13")};
        // Two bytes are long enough to pass the check of the length, so this payload fails at the
        // lookup of its type.
        QTest::newRow("unknown type") << QByteArray::fromHex("0200")
                                      << QStringList{QStringLiteral("critical Unexpected value: 2"),
                                                     QStringLiteral(
                                                         "critical Unexpected NetworkMessage::NetworkMessageType: 0"),
                                                     QStringLiteral("critical Cannot create Message from QByteArray")};
        // Without its last byte the request still has a readable type, but its arguments cannot be
        // read.
        QTest::newRow("arguments cut short")
            << ServerInitialInfoRequest(5).toByteArray().chopped(1)
            << QStringList{QStringLiteral("critical Cannot create args"),
                           QStringLiteral("critical Cannot create Message from QByteArray")};
        QTest::newRow("one byte")
            << QByteArray(1, '\x0c')
            << QStringList{QStringLiteral("critical serializedNetworkMessage.length() too small:  1 . Must be at least 2 ."),
                           QStringLiteral("critical Unexpected NetworkMessage::NetworkMessageType: 0"),
                           QStringLiteral("critical Cannot create Message from QByteArray")};
    }

    // The answer to the initial info request shows that the channel survived the payload and that
    // its log lines are complete.
    void messagesNotActedOn()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QStringList, lines);
        Channel channel(m_certificate, HostPort());
        QVERIFY(channel.open());
        LogCapture log;
        channel.standIn.sendPayload(payload);
        QVERIFY(channel.askInitialInfo(8));
        QCOMPARE(warningsAndWorse(log.lines()), lines);
    }
};

// Provides a QCoreApplication, whose event loop the sockets and timers need, without requiring a
// display.
QTEST_GUILESS_MAIN(CorvanServerControlExecutorTest)
#include "CorvanServerControlExecutorTest.moc"
