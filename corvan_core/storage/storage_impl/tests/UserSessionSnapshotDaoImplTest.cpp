/*
 * Checks how session snapshots are stored, deleted, refused and read back, including rows whose
 * stored id cannot be decoded. SessionFixture adds user 1, to whom the snapshots of the helper
 * belong; without that user their insertion would be refused. Snapshots are compared as sorted
 * lines of text, so the order in which the DAO returns them plays no part. Two tests go below the
 * DAO: one reads the stored id with SQL, the other plants a bad id over a second connection and
 * then opens the storage again.
 */
#include "LogCapture.h"
#include "StorageFixture.h"
#include "UserDao.h"
#include "UserSessionSnapshotDao.h"

#include <QTest>

namespace {

// The user is fixed at 1, the one SessionFixture stores. The properties differ from the default
// ones, so losing them on the way through the database would show.
UserSessionSnapshot sessionDaoTestSnapshot(const QByteArray &sessionId, qint64 lastAccess = 500)
{
    const UserSessionSnapshotProperties properties(ClientType::LinuxDesktop, QStringLiteral("device"), QString(),
                                                   "key", true, UserPushNotificationOptions());
    return UserSessionSnapshot(sessionId, 1, properties, lastAccess);
}

// Each snapshot as hex id, user, properties and last access.
QStringList sessionDaoTestRows(const QList<UserSessionSnapshot> &snapshots)
{
    QStringList rows;
    for (const UserSessionSnapshot &snapshot : snapshots) {
        // The chained arg calls are sound here because hex digits hold no percent sign that a
        // later call could take for a placeholder.
        rows.append(QStringLiteral("%1|%2|%3|%4")
                        .arg(QString::fromLatin1(snapshot.userSessionId().toHex()))
                        .arg(snapshot.userId())
                        .arg(QString::fromLatin1(snapshot.properties().toByteArray().toHex()))
                        .arg(snapshot.lastAccessedByClientUtcMillis()));
    }
    // Expected and actual lists both pass through here, so sorting makes them comparable whatever
    // order the rows came in.
    rows.sort();
    return rows;
}

struct SessionFixture : StorageFixture
{
    SessionFixture()
    {
        storage->userDao()->insertOrReplaceUser(
            User(1, QStringLiteral("alice"), QString(), UserStatus::Active, false, UserProperties(), 0, 0));
    }

    // Asks the current storage on every call and keeps no pointer, so it still works after a test
    // has replaced the storage.
    UserSessionSnapshotDao *dao() { return storage->userSessionSnapshotDao(); }
};

} // namespace

class UserSessionSnapshotDaoImplTest : public QObject
{
    Q_OBJECT

private slots:
    // The id is stored as the blob of its lower-case hex digits and read
    // back as the same bytes.
    void storesTheIdAsHexDigits_data()
    {
        QTest::addColumn<QByteArray>("sessionId");
        QTest::addColumn<QString>("storedHex");

        // The bytes 0a ff become the digits "0aff", whose character codes are 30 61 66 66.
        QTest::newRow("two bytes") << QByteArray("\x0a\xff", 2) << "30616666";
        // The explicit length is needed: without it the QByteArray would end at the first zero
        // byte and be empty.
        QTest::newRow("zero bytes") << QByteArray("\0\0", 2) << "30303030";
        QTest::newRow("32 bytes") << QByteArray(32, '\xab') << QString("6162").repeated(32);
    }

    void storesTheIdAsHexDigits()
    {
        QFETCH(QByteArray, sessionId);
        QFETCH(QString, storedHex);
        SessionFixture fixture;

        fixture.dao()->insertUserSessionSnapshot(sessionDaoTestSnapshot(sessionId));

        QCOMPARE(sessionDaoTestRows(fixture.dao()->selectAllUserSessionSnapshots()),
                 sessionDaoTestRows({sessionDaoTestSnapshot(sessionId)}));
        fixture.storage.reset();
        // SQL hex() writes upper-case letters, but the codes of the digits used here (30, 61, 62,
        // 66) contain none, so the expected text needs no change of case.
        QCOMPARE(committedRows(fixture.path, QStringLiteral("SELECT typeof(USER_SESSION_ID) || '|' || "
                                                            "hex(USER_SESSION_ID) FROM USER_SESSION_SNAPSHOT")),
                 QStringList{QStringLiteral("blob|") + storedHex});
    }

    // Deleting by the raw id finds the stored row; an unknown id removes nothing.
    void deletesByRawIdAndAll()
    {
        SessionFixture fixture;
        // Deleting from a table that is still empty must pass without an error.
        fixture.dao()->deleteAllUserSessionSnapshots();
        // The ids are plain C strings, so none of them may contain a zero byte.
        for (const char *id : {"\x01\x02", "\x0a\xff", "\xff"})
            fixture.dao()->insertUserSessionSnapshot(sessionDaoTestSnapshot(id));

        fixture.dao()->deleteUserSessionSnapshotByUserSessionId(QByteArray("\x0a\xff", 2));
        // The id 0a is not stored. By now 01 02 and ff are left, and both must survive.
        fixture.dao()->deleteUserSessionSnapshotByUserSessionId(QByteArray("\x0a", 1));

        QCOMPARE(sessionDaoTestRows(fixture.dao()->selectAllUserSessionSnapshots()),
                 sessionDaoTestRows({sessionDaoTestSnapshot("\x01\x02"), sessionDaoTestSnapshot("\xff")}));
        fixture.dao()->deleteAllUserSessionSnapshots();
        QCOMPARE(fixture.dao()->selectAllUserSessionSnapshots().size(), 0);
    }

    // A stored id is never overwritten, and a session belongs to a stored user.
    void refusesWhatTheKeysForbid_data()
    {
        QTest::addColumn<qint64>("userId");

        QTest::newRow("id already stored") << qint64(1);
        QTest::newRow("user missing") << qint64(2);
    }

    void refusesWhatTheKeysForbid()
    {
        QFETCH(qint64, userId);
        SessionFixture fixture;
        const UserSessionSnapshot first = sessionDaoTestSnapshot("\x05", 100);
        fixture.dao()->insertUserSessionSnapshot(first);
        // Each row breaks one key alone: user 1 exists but 05 is taken, while 06 is free but user
        // 2 is missing.
        const QByteArray secondId = userId == 1 ? QByteArray("\x05") : QByteArray("\x06");

        const std::optional<QString> what = raisedWhat([&] {
            fixture.dao()->insertUserSessionSnapshot(
                UserSessionSnapshot(secondId, userId, UserSessionSnapshotProperties(), 200));
        });

        QCOMPARE(what, std::optional<QString>("constraint failed"));
        // The second snapshot has last access 200 and default properties, so an overwritten first
        // row (last access 100) would show here.
        QCOMPARE(sessionDaoTestRows(fixture.dao()->selectAllUserSessionSnapshots()), sessionDaoTestRows({first}));
    }

    // An id that is not hex digits is logged and read as an empty id; the
    // rest of the row still comes back.
    void undecodableIdReadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("storedId");
        QTest::addColumn<QStringList>("expectedLog");

        // "abc" fails by its length, as two digits make a byte; "zz" below has an even length but
        // no hex digits.
        QTest::newRow("odd number of digits")
            << QByteArray("abc")
            << QStringList{"critical Wrong hexEncoded arg: \"abc\"", "critical Cannot parse userSessionIdHex: \"abc\""};
        QTest::newRow("not a digit")
            << QByteArray("zz")
            << QStringList{"critical Wrong hexEncoded arg: \"zz\"", "critical Cannot parse userSessionIdHex: \"zz\""};
    }

    void undecodableIdReadsEmpty()
    {
        QFETCH(QByteArray, storedId);
        QFETCH(QStringList, expectedLog);
        SessionFixture fixture;
        {
            // Writes past the DAO, which turns an id into valid hex digits and so could not store
            // these.
            SQLiteDatabase other(fixture.path);
            // Declared after the connection it points to, so it is destroyed before it. User 1 and
            // last access 77 stand in the SQL; the id and the properties are bound.
            SQLiteStatementWrapper insert(QStringLiteral("INSERT INTO USER_SESSION_SNAPSHOT VALUES (?, 1, ?, 77)"),
                                          &other);
            insert.bind(storedId);
            // These bytes are valid properties, which leaves the id as the one part of the row
            // that cannot be read.
            insert.bind(sessionDaoTestSnapshot("").properties().toByteArray());
            // The user row of the fixture is committed first, by ending its turn.
            fixture.storage.reset();
            insert.exec();
        }
        // Opened after the block has closed the second connection; fixture.dao() now leads to this
        // new storage.
        fixture.storage = std::make_unique<StorageImpl>(fixture.path);

        QList<UserSessionSnapshot> snapshots;
        QStringList logged;
        {
            // The capture spans the read alone, so messages from setting up are not compared.
            LogCapture capture;
            snapshots = fixture.dao()->selectAllUserSessionSnapshots();
            logged = capture.lines();
        }

        QCOMPARE(logged, expectedLog);
        QCOMPARE(sessionDaoTestRows(snapshots), sessionDaoTestRows({sessionDaoTestSnapshot(QByteArray(), 77)}));
    }
};

QTEST_GUILESS_MAIN(UserSessionSnapshotDaoImplTest)
#include "UserSessionSnapshotDaoImplTest.moc"
