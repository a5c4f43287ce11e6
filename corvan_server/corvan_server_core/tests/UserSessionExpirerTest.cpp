/*
 * Checks when an unused session is deleted: after the time-out of its client type, later if it was
 * restarted or held, and not at all for a Linux desktop client. The tests jump the fixture's clock
 * to just short of a limit and then just past it, letting the event loop run after each jump so
 * that the timers can notice. Sessions are watched through a QPointer, which turns null on
 * deletion, so the end is seen without touching a freed object. Each test builds its own fixture
 * and depends on no other.
 */
#include "UserSessionExpirer.h"

#include "LogCapture.h"
#include "ServerFixture.h"
#include "TestApplication.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class UserSessionExpirerTest : public QObject
{
    Q_OBJECT

    // Long enough for a few ticks of the timers.
    static void letTimersTick() { QTest::qWait(200); }

private slots:
    // A message in between starts the full time-out again; thirty days of
    // a mobile one overflow 32 bits.
    void idleSessionsExpire_data()
    {
        QTest::addColumn<int>("clientTypeValue");
        QTest::addColumn<qint64>("timeout");
        QTest::addColumn<bool>("isRestartedBetween");

        const qint64 web = qint64(ServerFixture::WebTimeoutInSec) * 1000;
        // The cast comes before the multiplication, so the product is made in 64 bits: 2,592,000
        // seconds become 2,592,000,000 ms, above the 2,147,483,647 of a signed 32-bit int.
        const qint64 mobile = qint64(ServerFixture::MobileTimeoutInSec) * 1000;
        QTest::newRow("Web") << int(ClientType::Web) << web << false;
        QTest::newRow("Web used in between") << int(ClientType::Web) << web << true;
        QTest::newRow("Android") << int(ClientType::Android) << mobile << false;
        QTest::newRow("iOS used in between") << int(ClientType::iOS) << mobile << true;
    }
    void idleSessionsExpire()
    {
        QFETCH(int, clientTypeValue);
        const ClientType clientType = ClientType::fromInt(clientTypeValue);
        QFETCH(qint64, timeout);
        QFETCH(bool, isRestartedBetween);
        ServerFixture f;
        // On the wall clock, a slow machine would use up the second of
        // margin before the first check.
        f.freezeClock();
        f.addUser(7);
        QPointer<UserSession> session = f.createSession(7, clientType, QStringLiteral("device"));
        ServerFixture::Client client = f.connect(session);

        // Stops one second short of the limit; the 2000 ms further down then end one second past
        // it.
        f.advanceClock(timeout - 1000);
        letTimersTick();
        QVERIFY(session);
        if (isRestartedBetween) {
            const qint64 before = GreenTimer::threadClockNow();
            session->userSessionExpirer()->restart();
            QVERIFY(session->userSessionExpirer()->lastAccessedByClientUtcMillis() >= before);
            // Now twice the time-out less two seconds has passed since the start, so the session
            // lives only if restart() really moved the limit.
            f.advanceClock(timeout - 1000);
            letTimersTick();
            QVERIFY(session);
        }
        // Capturing starts right before the expiry, and the comparison below allows exactly one
        // line about it.
        LogCapture capture;
        f.advanceClock(2000);
        QTRY_VERIFY(session.isNull());
        QCOMPARE(capture.lines().filter(QStringLiteral("expired")),
                 QStringList{QStringLiteral("debug The \"%1\" client UserSession will be deleted because it has "
                                            "expired by timeout.")
                                 .arg(clientType.name())});
        // Connections and all.
        QVERIFY(client.tls->waitForDisconnected());
    }

    // A request under way holds the session however long it takes; the
    // full time-out runs once the last holder goes.
    void heldSessionExpiresATimeOutAfterItsLastHolder()
    {
        ServerFixture f;
        f.freezeClock();
        f.addUser(7);
        QPointer<UserSession> session = f.createSession(7, ClientType::Web, QStringLiteral("device"));
        const qint64 timeout = qint64(ServerFixture::WebTimeoutInSec) * 1000;
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        // The holders are plain objects; a hold ends when its object is destroyed, without any
        // call to release it.
        session->userSessionExpirer()->holdWhile(first.get());
        session->userSessionExpirer()->holdWhile(second.get());

        // Three whole time-outs pass under both holds, so a hold that merely postponed the expiry
        // once would show.
        for (int step = 0; step < 3; ++step) {
            f.advanceClock(timeout);
            letTimersTick();
        }
        QVERIFY(session);
        first.reset();
        // The second holder is still there, so the first one's going must not start the time-out.
        f.advanceClock(timeout / 2);
        letTimersTick();
        QVERIFY(session);
        second.reset();
        // One and a half time-outs less a second have passed since the first holder went, so
        // surviving this proves that the count began with the last.
        f.advanceClock(timeout - 1000);
        letTimersTick();
        QVERIFY(session);
        f.advanceClock(2000);
        QTRY_VERIFY(session.isNull());
    }

    void desktopSessionsNeverExpire()
    {
        ServerFixture f;
        f.addUser(7);
        QPointer<UserSession> session = f.createSession(7, ClientType::LinuxDesktop);
        // A hundred years in milliseconds, again worked out in 64 bits from the first factor on.
        f.advanceClock(qint64(100) * 365 * 24 * 3600 * 1000);
        letTimersTick();
        QVERIFY(session);
        const qint64 before = GreenTimer::threadClockNow();
        // Restarting must still record the access, even though no expiry follows from it.
        session->userSessionExpirer()->restart();
        QVERIFY(session->userSessionExpirer()->lastAccessedByClientUtcMillis() >= before);
    }

    // Expiry and the last connection's end in one turn: one end, no
    // second deletion.
    void expiryMeetsTheLastConnection()
    {
        ServerFixture f;
        f.addUser(7);
        QPointer<UserSession> session = f.createSession(7, ClientType::Web);
        ServerFixture::Client client = f.connect(session);
        QSignalSpy ended(f.pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed);
        // Called directly instead of by moving the clock, so that the expiry falls exactly before
        // the next line.
        session->userSessionExpirer()->onExpireTimeout();
        // Deleted before the event loop runs again, which puts both ends in one turn. This needs
        // the expiry to leave the connection standing until later.
        delete client.connection;
        QTRY_VERIFY(session.isNull());
        // Gives a second deletion time to show itself before the signals are counted.
        letTimersTick();
        QCOMPARE(ended.size(), 1);
    }
};

CORVAN_TEST_APPLICATION_MAIN(UserSessionExpirerTest)
#include "UserSessionExpirerTest.moc"
