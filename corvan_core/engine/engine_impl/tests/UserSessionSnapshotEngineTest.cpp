/*
 * Runs single calls on the user session snapshot engine against a small prepared storage and
 * checks the answer, the log, the stored snapshots and the announced events. calls_data() supplies
 * each row as a lambda with its expected texts; calls() builds a new fixture, runs the lambda and
 * compares. Snapshots are compared as text such as "a1:1:500": session id in hex, user id, last
 * access time. A lambda with nothing to answer returns an empty string.
 */
#include "EngineFixture.h"
#include "LogCapture.h"
#include "UserSessionSnapshotDao.h"
#include "UserSessionSnapshotEngine.h"

#include <QTest>

using SnapshotCall = std::function<QString(UserSessionSnapshotEngine *)>;
// QTest carries column values as metatypes, so the std::function type is declared as one before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(SnapshotCall)

namespace {

// Session "a1" of user 1, last accessed at 500.
UserSessionSnapshot usetSnapshot(const char *hexId, qint64 userId, qint64 lastAccessed = 500)
{
    return UserSessionSnapshot(QByteArray::fromHex(hexId), userId, UserSessionSnapshotProperties(), lastAccessed);
}

// "a1:1:500" per snapshot, in the order given.
QString usetText(const QList<UserSessionSnapshot> &snapshots)
{
    // An empty list joins to an empty string, which is how the rows express an empty table or an
    // empty take.
    QStringList parts;
    for (const UserSessionSnapshot &snapshot : snapshots)
        parts.append(QStringLiteral("%1:%2:%3")
                         .arg(QString::fromLatin1(snapshot.userSessionId().toHex()))
                         .arg(snapshot.userId())
                         .arg(snapshot.lastAccessedByClientUtcMillis()));
    return parts.join(QLatin1Char(' '));
}

// The stored snapshots sorted by session id, so that the table's own order
// does not matter.
QString usetStored(Storage *storage)
{
    QList<UserSessionSnapshot> snapshots = storage->userSessionSnapshotDao()->selectAllUserSessionSnapshots();
    std::sort(snapshots.begin(), snapshots.end(),
              [](const auto &a, const auto &b) { return a.userSessionId() < b.userSessionId(); });
    return usetText(snapshots);
}

} // namespace

class UserSessionSnapshotEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void calls_data()
    {
        QTest::addColumn<SnapshotCall>("call");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("storedAfter");

        // Stored before each row: users 1 and 2, snapshots a1 of 1 and b2 of 2.
        QTest::newRow("take twice: the second finds none") << SnapshotCall([](auto *e) {
            // The row does not depend on the order a take returns, so the first result is sorted.
            // The second take adds nothing after the separator, hence the trailing space in the
            // expected answer.
            QList<UserSessionSnapshot> first = e->takeAllUserSessionSnapshots();
            std::sort(first.begin(), first.end(),
                      [](const auto &a, const auto &b) { return a.userSessionId() < b.userSessionId(); });
            return usetText(first) + QStringLiteral(" | ") + usetText(e->takeAllUserSessionSnapshots());
        }) << "a1:1:500 b2:2:500 | " << "";
        // User 3 does not exist, so d3 is left out while e2, listed after it, is still stored. The
        // old a1 and b2 are gone.
        QTest::newRow("replace drops a missing user's snapshot") << SnapshotCall([](auto *e) {
            e->replaceAllUserSessionSnapshots({usetSnapshot("c1", 1), usetSnapshot("d3", 3), usetSnapshot("e2", 2)});
            return QString();
        }) << "" << "c1:1:500 e2:2:500";
        QTest::newRow("replace with nothing empties the table") << SnapshotCall([](auto *e) {
            e->replaceAllUserSessionSnapshots({});
            return QString();
        }) << "" << "";
        QTest::newRow("replace keeps the last of a session id listed twice") << SnapshotCall([](auto *e) {
            e->replaceAllUserSessionSnapshots({usetSnapshot("c1", 1, 10), usetSnapshot("c1", 2, 20)});
            return QString();
        }) << "" << "c1:2:20";
        // The session id alone decides what is replaced: a1 moves from user 1 to user 2 and from
        // 500 to 900, and no second a1 appears.
        QTest::newRow("add replaces the same session id") << SnapshotCall([](auto *e) {
            e->addUserSessionSnapshot(usetSnapshot("a1", 2, 900));
            return QString();
        }) << "" << "a1:2:900 b2:2:500";
        // The new a1 cannot be kept for user 3, yet the a1 of user 1 goes as well; only b2 is
        // left.
        QTest::newRow("add for a missing user removes the old snapshot") << SnapshotCall([](auto *e) {
            e->addUserSessionSnapshot(usetSnapshot("a1", 3));
            return QString();
        }) << "" << "b2:2:500";
        QTest::newRow("delete one") << SnapshotCall([](auto *e) {
            e->deleteUserSessionSnapshotByUserSessionId(QByteArray::fromHex("b2"));
            return QString();
        }) << "" << "a1:1:500";
        QTest::newRow("delete a missing id") << SnapshotCall([](auto *e) {
            e->deleteUserSessionSnapshotByUserSessionId(QByteArray::fromHex("ff"));
            return QString();
        }) << "" << "a1:1:500 b2:2:500";
    }

    // Nothing is announced or logged, whatever the call.
    void calls()
    {
        QFETCH(SnapshotCall, call);
        QFETCH(QString, answer);
        QFETCH(QString, storedAfter);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("bert"));
        fixture.storage->userSessionSnapshotDao()->insertUserSessionSnapshot(usetSnapshot("a1", 1));
        fixture.storage->userSessionSnapshotDao()->insertUserSessionSnapshot(usetSnapshot("b2", 2));
        // Created after the users and snapshots are in place, so that only events of the tested
        // call are compared.
        EventLog eventLog(fixture.engine.get());
        {
            LogCapture capture;
            QCOMPARE(call(fixture.engine->userSessionSnapshotEngine()), answer);
            QCOMPARE(capture.lines(), QStringList());
        }
        // Read through the DAO, because taking the snapshots through the engine would remove them.
        QCOMPARE(usetStored(fixture.storage), storedAfter);
        QCOMPARE(eventLog.events(), QStringList());
    }
};

QTEST_GUILESS_MAIN(UserSessionSnapshotEngineTest)
#include "UserSessionSnapshotEngineTest.moc"
