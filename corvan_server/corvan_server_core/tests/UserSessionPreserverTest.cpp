#include "UserSessionPreserver.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "ServerFixture.h"
#include "TestApplication.h"
#include "UserSessionExpirer.h"
#include "UserSessionSnapshotEngine.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <limits>

class UserSessionPreserverTest : public QObject
{
    Q_OBJECT

    // What the next start would find; left in place.
    static QList<UserSessionSnapshot> stored(Engine *engine)
    {
        const QList<UserSessionSnapshot> snapshots = engine->userSessionSnapshotEngine()->takeAllUserSessionSnapshots();
        engine->userSessionSnapshotEngine()->replaceAllUserSessionSnapshots(snapshots);
        return snapshots;
    }

    static QList<QByteArray> storedIds(Engine *engine)
    {
        QList<QByteArray> ids;
        for (const UserSessionSnapshot &snapshot : stored(engine))
            ids.append(snapshot.userSessionId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static UserSessionPreserver *preserverOf(ServerFixture &f)
    {
        return f.server->findChild<UserSessionPreserver *>(QString(), Qt::FindDirectChildrenOnly);
    }

private slots:
    // Web sessions and mobile ones with a device token come back after a
    // stop with their ids, hashes, tokens and push settings, and a new UDP
    // key; the others do not.
    void sessionsSurviveARestart()
    {
        ServerFixture f;
        f.addUser(7);
        UserSession *web = f.createSession(7, ClientType::Web);
        UserSession *iOS = f.createSession(7, ClientType::iOS, QStringLiteral("device"));
        UserSession *android = f.createSession(7, ClientType::Android, QStringLiteral("android"));
        f.createSession(7, ClientType::Windows);
        f.createSession(7, ClientType::iOS);
        iOS->setVoIpDeviceToken(QStringLiteral("voip"));
        iOS->setPushNotificationEncryptionKey("push key");
        iOS->setUserPushNotificationOptions(UserPushNotificationOptions(false, {2}));
        QTRY_VERIFY(!iOS->udpCryptKey().isEmpty());
        const QByteArray iOSId = iOS->userSessionId();
        const QByteArray oldKey = iOS->udpCryptKey();
        const QList<QByteArray> preservedIds = [&] {
            QList<QByteArray> ids{web->userSessionId(), iOSId, android->userSessionId()};
            std::sort(ids.begin(), ids.end());
            return ids;
        }();

        LogCapture capture;
        f.restart();
        QTRY_COMPARE(f.pool()->userSessionCount(), 3);
        QVERIFY(capture.lines().contains(QStringLiteral("debug 3 UserSession-s restored from UserSessionSnapshot-s.")));
        QList<QByteArray> ids;
        for (const UserSession *session : f.pool()->allUserSessions())
            ids.append(session->userSessionId());
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, preservedIds);
        // Stored again at once.
        QCOMPARE(storedIds(f.engine()), preservedIds);

        const UserSession *restored = f.pool()->userSessionByUserSessionId(iOSId);
        QCOMPARE(f.pool()->userSessionByUserSessionIdHash(
                     client_server_protocol::NetworkMessage::userSessionIdHash(iOSId)),
                 restored);
        QCOMPARE(restored->clientType().toInt(), int(ClientType::iOS));
        QCOMPARE(restored->clientDeviceToken(), QStringLiteral("device"));
        QCOMPARE(restored->voIpDeviceToken(), QStringLiteral("voip"));
        QCOMPARE(restored->pushNotificationEncryptionKey(), QByteArray("push key"));
        QCOMPARE(restored->userPushNotificationOptions().toByteArray(),
                 UserPushNotificationOptions(false, {2}).toByteArray());
        QTRY_VERIFY(!restored->udpCryptKey().isEmpty());
        QVERIFY(restored->udpCryptKey() != oldKey);
    }

    // Stored on creation and on every token, key or push-option change,
    // removed when the session ends; desktop sessions and mobile ones
    // without a token never.
    void storageFollowsTheSessions()
    {
        ServerFixture f;
        f.addUser(7);
        QTRY_VERIFY(storedIds(f.engine()).isEmpty());
        f.createSession(7, ClientType::MacOS);
        f.createSession(7, ClientType::Android);
        QCOMPARE(storedIds(f.engine()), QList<QByteArray>());

        UserSession *session = f.createSession(7, ClientType::iOS, QStringLiteral("device"));
        QCOMPARE(storedIds(f.engine()), QList<QByteArray>{session->userSessionId()});
        session->setVoIpDeviceToken(QStringLiteral("voip"));
        QCOMPARE(stored(f.engine()).first().properties().voIpDeviceToken(), QStringLiteral("voip"));
        session->setPushNotificationEncryptionKey("key");
        QCOMPARE(stored(f.engine()).first().properties().pushNotificationEncryptionKey(), QByteArray("key"));
        session->setUserPushNotificationOptions(UserPushNotificationOptions(true, {3}));
        QCOMPARE(stored(f.engine()).first().properties().userPushNotificationOptions().toByteArray(),
                 UserPushNotificationOptions(true, {3}).toByteArray());

        // The minute's save brings the last access up to date.
        f.advanceClock(10000);
        session->userSessionExpirer()->restart();
        const qint64 lastAccess = session->userSessionExpirer()->lastAccessedByClientUtcMillis();
        QVERIFY(stored(f.engine()).first().lastAccessedByClientUtcMillis() < lastAccess);
        f.advanceClock(UserSessionPreserver::SaveAllIntervalInMillis);
        QTRY_COMPARE(stored(f.engine()).first().lastAccessedByClientUtcMillis(), lastAccess);

        delete session;
        QCOMPARE(storedIds(f.engine()), QList<QByteArray>());
    }

    // The minute's save writes only the snapshots whose last access moved:
    // with no session used, it writes nothing at all.
    void minuteSaveWritesOnlyWhatMoved()
    {
        ServerFixture f;
        f.addUser(7);
        UserSession *used = f.createSession(7, ClientType::Web);
        UserSession *idle = f.createSession(7, ClientType::iOS, QStringLiteral("device"));
        f.createSession(7, ClientType::Windows);
        const qint64 idleLastAccess = idle->userSessionExpirer()->lastAccessedByClientUtcMillis();
        QTest::qWait(10);
        const qint64 transactions = f.engine()->lastOpenedWriteTransaction();
        preserverOf(f)->saveAllUserSessionSnapshots();
        QCOMPARE(f.engine()->lastOpenedWriteTransaction(), transactions);

        f.advanceClock(10000);
        used->userSessionExpirer()->restart();
        preserverOf(f)->saveAllUserSessionSnapshots();
        QCOMPARE(f.engine()->lastOpenedWriteTransaction(), transactions + 1);
        QHash<QByteArray, qint64> lastAccesses;
        for (const UserSessionSnapshot &snapshot : stored(f.engine()))
            lastAccesses.insert(snapshot.userSessionId(), snapshot.lastAccessedByClientUtcMillis());
        QCOMPARE(lastAccesses,
                 (QHash<QByteArray, qint64>{
                     {used->userSessionId(), used->userSessionExpirer()->lastAccessedByClientUtcMillis()},
                     {idle->userSessionId(), idleLastAccess}}));
    }

    // A restart gives a session no time: it keeps its last access and
    // expires when its time-out after that runs out, however often the
    // server restarted in between.
    void restoredSessionGoesOnFromItsLastAccess_data()
    {
        QTest::addColumn<int>("clientTypeValue");
        QTest::addColumn<qint64>("timeout");
        QTest::addColumn<int>("restarts");

        const qint64 web = qint64(ServerFixture::WebTimeoutInSec) * 1000;
        const qint64 mobile = qint64(ServerFixture::MobileTimeoutInSec) * 1000;
        QTest::newRow("web, one restart") << int(ClientType::Web) << web << 1;
        QTest::newRow("web, restarts all along") << int(ClientType::Web) << web << 4;
        QTest::newRow("mobile, restarts all along") << int(ClientType::Android) << mobile << 4;
    }
    void restoredSessionGoesOnFromItsLastAccess()
    {
        QFETCH(int, clientTypeValue);
        QFETCH(qint64, timeout);
        QFETCH(int, restarts);
        ServerFixture f;
        // Only the steps below move it, however long the restarts take.
        f.freezeClock();
        f.addUser(7);
        const UserSession *created =
            f.createSession(7, ClientType::fromInt(clientTypeValue), QStringLiteral("device"));
        const QByteArray id = created->userSessionId();
        const qint64 lastAccess = created->userSessionExpirer()->lastAccessedByClientUtcMillis();
        // The restarts share the first 80% of the time-out.
        for (int i = 0; i < restarts; ++i) {
            f.advanceClock(timeout * 4 / 5 / restarts);
            f.restart();
            const UserSession *restored = f.pool()->userSessionByUserSessionId(id);
            QVERIFY(restored);
            QCOMPARE(restored->userSessionExpirer()->lastAccessedByClientUtcMillis(), lastAccess);
            QCOMPARE(stored(f.engine()).first().lastAccessedByClientUtcMillis(), lastAccess);
        }
        f.advanceClock(timeout / 5 - 2000);
        QTest::qWait(200);
        QVERIFY(f.pool()->userSessionByUserSessionId(id));
        f.advanceClock(3000);
        QTRY_VERIFY(!f.pool()->userSessionByUserSessionId(id));
        QCOMPARE(stored(f.engine()).size(), 0);
    }

    // Restored sessions go through the pool's bound: of more than it holds
    // for one user and client type, the most recently used come back.
    void restoreKeepsTheMostRecentlyUsed()
    {
        ServerFixture f;
        f.addUser(7);
        QList<QByteArray> mostRecent;
        for (int i = 0; i < UserSessionPool::MaxUserSessionsPerClientType; ++i) {
            f.advanceClock(1000);
            mostRecent.append(f.createSession(7, ClientType::Web)->userSessionId());
        }
        std::sort(mostRecent.begin(), mostRecent.end());
        // Stored by an older program, which had no bound.
        f.advanceClock(-100000);
        const UserSessionSnapshot older(
            UserSession::generateUserSessionId(), 7,
            UserSessionSnapshotProperties(ClientType::Web, QString(), QString(), QByteArray(), false, {}),
            GreenTimer::threadClockNow());
        f.engine()->userSessionSnapshotEngine()->addUserSessionSnapshot(older);
        f.advanceClock(100000);
        f.restart();
        QTRY_COMPARE(storedIds(f.engine()), mostRecent);
        // The session ended goes a turn after its snapshot.
        QTRY_COMPARE(f.pool()->userSessionCount(), UserSessionPool::MaxUserSessionsPerClientType);
    }

    // A stored snapshot whose id is not one the server gives out (a hand
    // edit or a damaged file; an id that does not parse reads as empty)
    // brings back no session: under the empty id every connection that has
    // not logged in would act as its user, and under a short one whoever
    // guesses it.
    void snapshotWithoutAGivenOutIdIsNotRestored_data()
    {
        QTest::addColumn<QByteArray>("userSessionId");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray(1, '\x01');
        QTest::newRow("one byte short") << QByteArray(UserSession::UserSessionIdSize - 1, 'x');
        QTest::newRow("one byte long") << QByteArray(UserSession::UserSessionIdSize + 1, 'x');
    }
    void snapshotWithoutAGivenOutIdIsNotRestored()
    {
        QFETCH(QByteArray, userSessionId);
        ServerFixture f;
        f.addUser(7, true);
        const QByteArray kept = f.createSession(7, ClientType::Web)->userSessionId();
        f.engine()->userSessionSnapshotEngine()->addUserSessionSnapshot(UserSessionSnapshot(
            userSessionId, 7,
            UserSessionSnapshotProperties(ClientType::Web, QString(), QString(), QByteArray(), false, {}),
            GreenTimer::threadClockNow()));
        QCOMPARE(stored(f.engine()).size(), 2);

        LogCapture capture;
        f.restart();
        QTRY_VERIFY(capture.lines().contains(QStringLiteral("debug 1 UserSession-s restored from UserSessionSnapshot-s.")));
        QVERIFY(capture.lines().contains(
            QStringLiteral("warning A UserSessionSnapshot of user 7 with an id of %1 bytes is not restored")
                .arg(userSessionId.size())));
        QCOMPARE(f.pool()->userSessionCount(), 1);
        QVERIFY(!f.pool()->userSessionByUserSessionId(userSessionId));
        QCOMPARE(storedIds(f.engine()), QList<QByteArray>{kept});
    }

    // Only an active user's sessions come back. A change of his status
    // ends them, so one suspended or marked for deletion by a hand edit
    // while the server was stopped holds none; restored, his event socket
    // would still hear his rooms.
    void sessionOfAUserNotActiveIsNotRestored_data()
    {
        QTest::addColumn<int>("status");

        QTest::newRow("suspended") << int(UserStatus::Suspended);
        QTest::newRow("marked for deletion") << int(UserStatus::DeletionInProgress);
    }
    void sessionOfAUserNotActiveIsNotRestored()
    {
        QFETCH(int, status);
        ServerFixture f;
        f.addUser(7);
        f.addUser(8, true);
        const QByteArray kept = f.createSession(7, ClientType::Web)->userSessionId();
        f.createSession(8, ClientType::Web);
        f.createSession(8, ClientType::Android, QStringLiteral("device"));
        f.server.reset();
        f.engine()->userEngine()->updateUser(PermissionsFixture::user(8, UserStatus::fromInt(status), true));
        QCOMPARE(stored(f.engine()).size(), 3);

        LogCapture capture;
        f.restart();
        QCOMPARE(f.pool()->userSessionCount(), 1);
        QVERIFY(f.pool()->userSessionByUserSessionId(kept));
        QCOMPARE(storedIds(f.engine()), QList<QByteArray>{kept});
        QCOMPARE(capture.lines().count(
                     QStringLiteral("info A UserSessionSnapshot of user 8 is not restored: the user is not active")),
                 2);
    }

    // Expired only after the last access plus the time-out; a client type
    // without one is taken as expired, and a last access too late to add
    // the time-out to is not.
    void snapshotExpiry_data()
    {
        QTest::addColumn<int>("clientTypeValue");
        QTest::addColumn<qint64>("lastAccessed");
        QTest::addColumn<bool>("isExpired");
        QTest::addColumn<QStringList>("lines");

        const qint64 now = 1800000000000;
        const qint64 mobile = qint64(ServerFixture::MobileTimeoutInSec) * 1000;
        const qint64 web = qint64(ServerFixture::WebTimeoutInSec) * 1000;
        QTest::newRow("mobile at its time-out") << int(ClientType::Android) << now - mobile << false
                                                << QStringList();
        QTest::newRow("mobile past its time-out")
            << int(ClientType::iOS) << now - mobile - 1 << true << QStringList();
        QTest::newRow("web at its time-out") << int(ClientType::Web) << now - web << false << QStringList();
        QTest::newRow("web past its time-out") << int(ClientType::Web) << now - web - 1 << true
                                               << QStringList();
        QTest::newRow("last access beyond any time")
            << int(ClientType::Web) << std::numeric_limits<qint64>::max() << false << QStringList();
        QTest::newRow("desktop") << int(ClientType::Windows) << now << true
                                 << QStringList{QStringLiteral("critical Timeout is not defined, consider the "
                                                               "UserSessionSnapshot expired")};
    }
    void snapshotExpiry()
    {
        QFETCH(int, clientTypeValue);
        const ClientType clientType = ClientType::fromInt(clientTypeValue);
        QFETCH(qint64, lastAccessed);
        QFETCH(bool, isExpired);
        QFETCH(QStringList, lines);
        ServerFixture f;
        GreenTimer::setThreadClock([] { return qint64(1800000000000); });
        const UserSessionSnapshot snapshot(
            UserSession::generateUserSessionId(), 7,
            UserSessionSnapshotProperties(clientType, QStringLiteral("device"), QString(), QByteArray(), false, {}),
            lastAccessed);
        LogCapture capture;
        QCOMPARE(preserverOf(f)->isUserSessionSnapshotExpired(snapshot), isExpired);
        QCOMPARE(capture.lines(), lines);
    }

    // A mobile session idle longer than its time-out while the server was
    // stopped is dropped at start-up, and no snapshot is left behind; one
    // just inside it comes back.
    void expiredSessionsAreNotRestored_data()
    {
        QTest::addColumn<qint64>("stoppedFor");
        QTest::addColumn<int>("restoredCount");

        const qint64 mobile = qint64(ServerFixture::MobileTimeoutInSec) * 1000;
        QTest::newRow("past the time-out") << mobile + 1000 << 0;
        QTest::newRow("inside the time-out") << mobile - 60000 << 1;
    }
    void expiredSessionsAreNotRestored()
    {
        QFETCH(qint64, stoppedFor);
        QFETCH(int, restoredCount);
        ServerFixture f;
        f.addUser(7);
        f.createSession(7, ClientType::Android, QStringLiteral("device"));
        f.server.reset();
        f.advanceClock(stoppedFor);
        f.restart();
        QTRY_COMPARE(f.pool()->userSessionCount(), restoredCount);
        QTest::qWait(100);
        QCOMPARE(f.pool()->userSessionCount(), restoredCount);
        QCOMPARE(stored(f.engine()).size(), restoredCount);
    }

    // A session that ends in a turn whose COMMIT fails on a full disk keeps
    // its stored row, as the turn is rolled back. Once the disk has room,
    // the minute's save stores the live sessions in place of every row, so
    // the next start brings back neither a logged-out session nor one gone
    // otherwise.
    void sessionGoneInALostWriteStaysGone_data()
    {
        QTest::addColumn<bool>("isEnded");

        // A log-out, a password change, an administrator's deletion, the bound.
        QTest::newRow("ended") << true;
        // An expiry, the loss of a mobile session's last connection.
        QTest::newRow("destroyed") << false;
    }

    void sessionGoneInALostWriteStaysGone()
    {
        QFETCH(bool, isEnded);
        ServerFixture f;
        f.addUser(7);
        const UserSession *kept = f.createSession(7, ClientType::Web);
        QPointer<UserSession> gone = f.createSession(7, ClientType::iOS, QStringLiteral("device"));
        const QByteArray goneId = gone->userSessionId();
        QCOMPARE(storedIds(f.engine()).size(), 2);
        QCoreApplication::processEvents();

        QSignalSpy reports(f.engine(), &Engine::writeTransactionStored);
        {
            FileSizeLimit full(4096);
            if (isEnded)
                gone->end();
            else
                delete gone;
            QTRY_VERIFY(std::any_of(reports.cbegin(), reports.cend(),
                                    [](const QList<QVariant> &report) { return !report.at(1).toBool(); }));
        }
        QTRY_VERIFY(!gone);

        f.advanceClock(UserSessionPreserver::SaveAllIntervalInMillis);
        QTRY_COMPARE(storedIds(f.engine()), QList<QByteArray>{kept->userSessionId()});
        f.restart();
        QTRY_COMPARE(f.pool()->userSessionCount(), 1);
        QVERIFY(!f.pool()->userSessionByUserSessionId(goneId));
    }
};

CORVAN_TEST_APPLICATION_MAIN(UserSessionPreserverTest)
#include "UserSessionPreserverTest.moc"
