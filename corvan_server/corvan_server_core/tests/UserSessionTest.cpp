/*
 * Tests a single session inside a running server: its time-outs, the changes it announces, its UDP
 * keys, the info it reports, its ping times and what happens when it or its connections go. Most
 * tests create the session through a ServerFixture, change it or its connections, and read the
 * effect from the pool's signals, the log or the payloads a TLS test client received. The helpers
 * at the top turn a change into a setter call and pick the UDP keys out of a client's traffic. Key
 * creation and some deletions happen in a later turn, so those checks wait, while others rely on
 * the effect being immediate.
 */
#include "UserSession.h"

#include "LogCapture.h"
#include "ServerFixture.h"
#include "TestApplication.h"
#include "client_server_protocol/UdpCryptKeyChangedEvent.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace client_server_protocol;

namespace {

// One value for each setter under test, so that a data row can name the setter to call.
enum class UserSessionChange { Idle, IntercomSummary, DiagnosticSettings, VoIpDeviceToken, PushKey, PushOptions };

// Every value set here differs from what a new session holds, so the first call is a real change;
// a second call with the same argument repeats the value.
void applyUserSessionChange(UserSession *session, UserSessionChange change)
{
    switch (change) {
    case UserSessionChange::Idle:
        session->setIdleState(true);
        break;
    case UserSessionChange::IntercomSummary:
        session->setUserIntercomSummary(UserIntercomSummary(session->userId(), {10}, {}, {}, {}));
        break;
    case UserSessionChange::DiagnosticSettings:
        session->setDiagnosticSettings(UserSessionDiagnosticSettings(true, false, false));
        break;
    case UserSessionChange::VoIpDeviceToken:
        session->setVoIpDeviceToken(QStringLiteral("voip"));
        break;
    case UserSessionChange::PushKey:
        session->setPushNotificationEncryptionKey("push key");
        break;
    case UserSessionChange::PushOptions:
        session->setUserPushNotificationOptions(UserPushNotificationOptions(false, {2}));
        break;
    }
}

// The expected bytes of a key event, for comparing whole payloads and not just the key in them.
QByteArray udpKeyPayload(const QByteArray &key)
{
    return UdpCryptKeyChangedEvent(key).toByteArray(false);
}

// The UDP keys among what the client receives until it has count of them
// or the time is up; the session-info events are left out.
QList<QByteArray> udpKeyPayloadsReceived(TlsTestClient &client, qsizetype count, int timeout = TlsTestClient::Wait)
{
    QList<QByteArray> keys;
    QDeadlineTimer deadline(timeout);
    while (keys.size() < count && !deadline.hasExpired()) {
        // Waits in short slices, so that a payload of another kind does not end the search and the
        // deadline is looked at again soon.
        client.waitForPayloads(1, 20);
        for (const QByteArray &payload : client.takePayloads()) {
            // The parsed message belongs to the caller, hence the unique_ptr; it is tested for
            // null before its type is read.
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
            if (message && message->type() == NetworkMessageType::UdpCryptKeyChangedEvent)
                keys.append(payload);
        }
    }
    // Can hold fewer than count when the time ran out, or more when one batch brought several;
    // callers compare the full list, so both show up as failures.
    return keys;
}

} // namespace

// QFETCH and addColumn need the enum as a metatype. The macro must stand outside the unnamed
// namespace and before the first use of the type in the tests.
Q_DECLARE_METATYPE(UserSessionChange)

class UserSessionTest : public QObject
{
    Q_OBJECT

private slots:
    // Thirty days of a mobile time-out overflow 32 bits.
    void expirationTimeouts_data()
    {
        QTest::addColumn<int>("clientTypeValue");
        QTest::addColumn<qint64>("timeout");

        // A time-out of -1 means that sessions of this client type never expire by time.
        QTest::newRow("Unknown") << int(ClientType::Unknown) << qint64(-1);
        QTest::newRow("Windows") << int(ClientType::Windows) << qint64(-1);
        QTest::newRow("MacOS") << int(ClientType::MacOS) << qint64(-1);
        QTest::newRow("LinuxDesktop") << int(ClientType::LinuxDesktop) << qint64(-1);
        QTest::newRow("Web") << int(ClientType::Web) << qint64(600) * 1000;
        // 2592000 s times 1000 is 2592000000 ms, above the 32-bit maximum of 2147483647, so the
        // cast to qint64 has to come before the multiplication.
        QTest::newRow("Android") << int(ClientType::Android) << qint64(2592000) * 1000;
        QTest::newRow("iOS") << int(ClientType::iOS) << qint64(2592000) * 1000;
    }
    void expirationTimeouts()
    {
        QFETCH(int, clientTypeValue);
        const ClientType clientType = ClientType::fromInt(clientTypeValue);
        QFETCH(qint64, timeout);
        // The last two arguments are the web and the mobile time-out in seconds; the expected
        // values above are the same numbers in milliseconds.
        const CorvanServerSettings settings(HostPort(), SslCertificate(), false, QString(), 600, 2592000);
        QCOMPARE(UserSession::expirationTimeoutInMillis(clientType, settings), timeout);
    }

    // Each setter announces a change once, through the pool with the
    // session; the push options are announced at every call.
    void changesAreAnnounced_data()
    {
        QTest::addColumn<UserSessionChange>("change");
        QTest::addColumn<QByteArray>("poolSignal");
        // The signal is kept as the text SIGNAL() makes, since pointers to different signals would
        // not let one test body serve all rows as simply; the text must match the pool's
        // declaration or the spy is invalid.
        QTest::addColumn<int>("countAfterTwoCalls");

        QTest::newRow("idle") << UserSessionChange::Idle
                              << QByteArray(SIGNAL(userSessionIdleStateChanged(UserSession *))) << 1;
        QTest::newRow("intercom summary")
            << UserSessionChange::IntercomSummary
            << QByteArray(SIGNAL(userSessionUserIntercomSummaryChanged(UserSession *))) << 1;
        QTest::newRow("diagnostic settings")
            << UserSessionChange::DiagnosticSettings
            << QByteArray(SIGNAL(userSessionDiagnosticSettingsChanged(UserSession *))) << 1;
        QTest::newRow("VoIP token") << UserSessionChange::VoIpDeviceToken
                                    << QByteArray(SIGNAL(userSessionVoIpDeviceTokenChanged(UserSession *))) << 1;
        QTest::newRow("push key") << UserSessionChange::PushKey
                                  << QByteArray(SIGNAL(userSessionPushNotificationEncryptionKeyChanged(UserSession *)))
                                  << 1;
        QTest::newRow("push options") << UserSessionChange::PushOptions
                                      << QByteArray(SIGNAL(userPushNotificationOptionsChanged(UserSession *))) << 2;
    }
    void changesAreAnnounced()
    {
        QFETCH(UserSessionChange, change);
        QFETCH(QByteArray, poolSignal);
        QFETCH(int, countAfterTwoCalls);
        ServerFixture f;
        f.addUser(7);
        UserSession *session = f.createSession(7, ClientType::iOS, QStringLiteral("device"));
        // Attached after the session is created, so only the two calls below can count.
        QSignalSpy spy(f.pool(), poolSignal.constData());
        applyUserSessionChange(session, change);
        applyUserSessionChange(session, change);
        QCOMPARE(spy.size(), countAfterTwoCalls);
        // The first argument of the first emission is the session itself, which lets listeners of
        // the pool tell whose value changed.
        QCOMPARE(spy.first().first().value<UserSession *>(), session);
    }

    // An Android device takes calls on its client device token.
    void voIpDeviceTokens_data()
    {
        QTest::addColumn<int>("clientTypeValue");
        QTest::addColumn<QString>("voIpDeviceToken");

        // The "voip" token set in the test has no effect on what is read here: the client device
        // token "device" is returned.
        QTest::newRow("Android") << int(ClientType::Android) << QStringLiteral("device");
        QTest::newRow("iOS") << int(ClientType::iOS) << QStringLiteral("voip");
    }
    void voIpDeviceTokens()
    {
        QFETCH(int, clientTypeValue);
        const ClientType clientType = ClientType::fromInt(clientTypeValue);
        QFETCH(QString, voIpDeviceToken);
        ServerFixture f;
        f.addUser(7);
        UserSession *session = f.createSession(7, clientType, QStringLiteral("device"));
        session->setVoIpDeviceToken(QStringLiteral("voip"));
        QCOMPARE(session->voIpDeviceToken(), voIpDeviceToken);
    }

    // The first key comes in the next turn, then one an hour, each to the
    // most recently bound connection only; a connection bound later gets
    // the current key at once.
    void udpKeysReachTheNewestConnection()
    {
        ServerFixture f;
        f.addUser(7);
        UserSession *session = f.createSession(7);
        QSignalSpy changed(f.pool(), &UserSessionPool::userSessionUdpCryptKeyChanged);
        // No event loop has run since the creation, so there is no key yet; code that reads the
        // key this early must cope with an empty one.
        QVERIFY(session->udpCryptKey().isEmpty());
        QTRY_COMPARE(changed.size(), 1);
        const QByteArray first = session->udpCryptKey();
        // Keys are 32 bytes long.
        QCOMPARE(first.size(), 32);

        ServerFixture::Client older = f.connect(session);
        QCOMPARE(udpKeyPayloadsReceived(*older.tls, 1), QList<QByteArray>{udpKeyPayload(first)});
        ServerFixture::Client newer = f.connect(session);
        // Binding a second connection makes no new key: it is sent the same one the older
        // connection got.
        QCOMPARE(udpKeyPayloadsReceived(*newer.tls, 1), QList<QByteArray>{udpKeyPayload(first)});

        // Moves the clock by exactly one key lifetime, which brings one more key and not several.
        f.advanceClock(UserSession::UdpCryptKeyLifetimeInMillis);
        QTRY_COMPARE(changed.size(), 2);
        QVERIFY(session->udpCryptKey() != first);
        QCOMPARE(udpKeyPayloadsReceived(*newer.tls, 1), QList<QByteArray>{udpKeyPayload(session->udpCryptKey())});
        // The older one would have had it by now, right behind.
        QCOMPARE(udpKeyPayloadsReceived(*older.tls, 1, 200), QList<QByteArray>());
        // A further lifetime brings a third key, so the renewal repeats and does not stop after
        // the first time.
        f.advanceClock(UserSession::UdpCryptKeyLifetimeInMillis);
        QTRY_COMPARE(changed.size(), 3);
    }

    // The info is built from the session's present state: the address is 0 while no connection is
    // bound and becomes that of the client once one is.
    void sessionInfoNamesTheNewestConnection()
    {
        ServerFixture f;
        f.addUser(7);
        UserSession *session = f.createSession(7, ClientType::Web);
        UserSessionInfo info = session->userSessionInfo();
        QCOMPARE(info.userSessionIdHash(), NetworkMessage::userSessionIdHash(session->userSessionId()));
        QCOMPARE(info.userSessionIdHash().size(), 16);
        QCOMPARE(info.userSessionCreatedUtcInMillis(), session->createdUtcMillis());
        QCOMPARE(info.clientType().toInt(), int(ClientType::Web));
        QCOMPARE(info.clientIpV4Address(), 0u);
        ServerFixture::Client client = f.connect(session);
        QCOMPARE(session->userSessionInfo().clientIpV4Address(), 0x7F000001u);
    }

    // Past its bound the list drops the oldest entries and keeps the order of appending. The 70
    // values only test this while MaxPingTimeCount is below 70.
    void pingTimesKeepTheLatest()
    {
        ServerFixture f;
        f.addUser(7);
        UserSession *session = f.createSession(7);
        QList<qint16> expected;
        for (qint16 i = 0; i < 70; ++i) {
            session->appendPingTime(i);
            expected.append(i);
        }
        // Skips the first 70 - MaxPingTimeCount values, so the expected list ends with 69.
        QCOMPARE(session->pingTimes(), expected.mid(70 - UserSession::MaxPingTimeCount));
    }

    // A desktop or web session, and a mobile one without a device token,
    // end with their last connection; a mobile session with a token stays,
    // listening, talking and echoing nothing.
    void lastConnectionGoes_data()
    {
        QTest::addColumn<int>("clientTypeValue");
        QTest::addColumn<QString>("clientDeviceToken");
        QTest::addColumn<bool>("isKept");

        QTest::newRow("Windows") << int(ClientType::Windows) << QString() << false;
        QTest::newRow("Web") << int(ClientType::Web) << QString() << false;
        QTest::newRow("iOS without token") << int(ClientType::iOS) << QString() << false;
        QTest::newRow("iOS with token") << int(ClientType::iOS) << QStringLiteral("device") << true;
        QTest::newRow("Android with token") << int(ClientType::Android) << QStringLiteral("device") << true;
    }
    void lastConnectionGoes()
    {
        QFETCH(int, clientTypeValue);
        const ClientType clientType = ClientType::fromInt(clientTypeValue);
        QFETCH(QString, clientDeviceToken);
        QFETCH(bool, isKept);
        ServerFixture f;
        f.addUser(7);
        // A QPointer, as it turns null when the session is deleted and so can be checked
        // afterwards.
        QPointer<UserSession> session = f.createSession(7, clientType, clientDeviceToken);
        const QByteArray userSessionId = session->userSessionId();
        // The summary, settings, ping time and idle state are all given a value first; otherwise
        // the checks that they were cleared would pass without any clearing.
        session->setUserIntercomSummary(UserIntercomSummary(7, {10}, {10}, {}, {}));
        session->setDiagnosticSettings(UserSessionDiagnosticSettings(true, true, true));
        session->appendPingTime(30);
        session->setIdleState(true);
        ServerFixture::Client client = f.connect(session);
        // Attached after the setup above, so the summary set there is not counted.
        QSignalSpy summaryChanged(f.pool(), &UserSessionPool::userSessionUserIntercomSummaryChanged);
        QSignalSpy ending(f.pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed);

        LogCapture capture;
        QVERIFY(ServerFixture::disconnect(client));
        // Holds for every row: the summary changes once, whether the session is kept or about to
        // go.
        QCOMPARE(summaryChanged.size(), 1);
        if (isKept) {
            // Gives a deletion put off to a later turn the time to run, so that a session still
            // there afterwards is really kept.
            QTest::qWait(50);
            QVERIFY(session);
            // The user id stays and the room lists are emptied.
            QCOMPARE(session->userIntercomSummary(), UserIntercomSummary(7, {}, {}, {}, {}));
            QVERIFY(session->userSessionDiagnosticSettings().isNull());
            QVERIFY(session->pingTimes().isEmpty());
            QVERIFY(!session->isIdle());
            QCOMPARE(ending.size(), 0);
            return;
        }
        // The session does not have to be gone when disconnect returns, so the deletion is waited
        // for.
        QTRY_VERIFY(session.isNull());
        QCOMPARE(ending.size(), 1);
        QCOMPARE(f.pool()->userSessionByUserSessionId(userSessionId), nullptr);
        const QString name = clientType.name();
        // Comparing the filtered list as a whole also proves that the message is logged exactly
        // once.
        QCOMPARE(capture.lines().filter(QStringLiteral("client UserSession will be deleted")),
                 QStringList{QStringLiteral("debug The \"%1\" client UserSession will be deleted because the last "
                                            "TcpConnection with the client was destroyed.")
                                 .arg(name)});
        QVERIFY(capture.lines().contains(
            QStringLiteral("debug UserSession destroyed for user \"user7\" (%1)").arg(name)));
    }

    // The session's listeners still see it and its connections; then it
    // deletes them, also when a listener deleted one meanwhile (the last
    // one included), and it ends once.
    void endedSessionTakesItsConnections_data()
    {
        QTest::addColumn<int>("boundCount");
        QTest::addColumn<bool>("isListenerDeletingOne");

        QTest::newRow("two left to the session") << 2 << false;
        QTest::newRow("listener deletes one of two") << 2 << true;
        QTest::newRow("listener deletes the only one") << 1 << true;
    }
    void endedSessionTakesItsConnections()
    {
        QFETCH(int, boundCount);
        QFETCH(bool, isListenerDeletingOne);
        ServerFixture f;
        f.addUser(7);
        UserSession *session = f.createSession(7);
        // Copied before the delete, for the listener and for the log check at the end.
        const QByteArray userSessionId = session->userSessionId();
        std::vector<ServerFixture::Client> bound;
        for (int i = 0; i < boundCount; ++i)
            bound.push_back(f.connect(session));
        // Belongs to no session, so it has to survive the end of this one.
        ServerFixture::Client unbound = f.connect();
        int ended = 0;
        int lastConnections = 0;
        QObject::connect(f.pool(), &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed,
                         [&lastConnections] { ++lastConnections; });
        // Runs during the delete, when the session and all its bound connections can still be
        // looked up. In two of the rows it then deletes a connection itself, so the session can't
        // go on with a list of connections taken before the signal without checking that each
        // still exists.
        QObject::connect(f.pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, [&](UserSession *ending) {
            ++ended;
            QCOMPARE(ending, session);
            QCOMPARE(f.pool()->userSessionByUserSessionId(userSessionId), session);
            QCOMPARE(f.connections()->connectionsByUserSessionId(userSessionId).size(), boundCount);
            if (isListenerDeletingOne)
                delete bound.front().connection;
        });

        LogCapture capture;
        delete session;
        // In the row where the listener deletes the only connection, losing it must not end the
        // session a second time.
        QCOMPARE(ended, 1);
        // Connections that go because their session ends are not announced as a last connection,
        // not even the final one.
        QCOMPARE(lastConnections, 0);
        for (ServerFixture::Client &client : bound) {
            // Already null as the delete returns: the session removes its connections in its own
            // destruction and not in a later turn.
            QVERIFY(client.connection.isNull());
            QVERIFY(client.tls->waitForDisconnected());
        }
        QVERIFY(!unbound.connection.isNull());
        QCOMPARE(f.pool()->userSessionCount(), 0);
        // The id is a credential.
        for (const QString &line : capture.lines())
            QVERIFY2(!line.contains(QString::fromLatin1(userSessionId.toHex()), Qt::CaseInsensitive), qPrintable(line));
        // The fixture was given no client type, and the log shows that it creates a Windows
        // session then.
        QVERIFY(capture.lines().contains(QStringLiteral("debug UserSession destroyed for user \"user7\" (Windows)")));
        // Nothing of the ended session is left to run.
        QTest::qWait(50);
    }
};

// Supplies the main function for this test class. The moc file is included after it because the
// Q_OBJECT class is defined in a .cpp file and not in a header.
CORVAN_TEST_APPLICATION_MAIN(UserSessionTest)
#include "UserSessionTest.moc"
