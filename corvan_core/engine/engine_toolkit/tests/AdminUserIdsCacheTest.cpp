/*
 * Checks when the cached administrator ids are dropped and read again. The table test fills the
 * cache, adds administrator 3 behind the engine's back, runs one engine write and reads again, so
 * a list with 3 means the cache was dropped and a list without him means it was kept. The second
 * test lets a commit fail and expects the cache to fall back to what is really stored.
 */
#include "AdminUserIdsCache.h"

#include "FileSizeLimit.h"
#include "PermissionsFixture.h"
#include "TestApplication.h"

#include <QSignalSpy>

#include <functional>

using EngineWrite = std::function<void(PermissionsFixture &)>;

class AdminUserIdsCacheTest : public QObject
{
    Q_OBJECT

private slots:
    // Administrator 3 is written past the engine after the first read, so
    // only a dropped cache shows him.
    void droppedOnlyWhenTheAdministratorsMayChange_data()
    {
        QTest::addColumn<EngineWrite>("write");
        QTest::addColumn<QList<qint64>>("adminUserIds");
        // The baseline: the outdated answer is the expected one, since nothing told the cache of
        // 3.
        QTest::newRow("nothing happened") << EngineWrite([](PermissionsFixture &) {}) << QList<qint64>{1};
        QTest::newRow("user created") << EngineWrite([](PermissionsFixture &f) {
            f.engine->userEngine()->createUser(PermissionsFixture::user(7));
        }) << QList<qint64>{1, 3};
        QTest::newRow("administrator flag set") << EngineWrite([](PermissionsFixture &f) {
            f.engine->userEngine()->updateUser(PermissionsFixture::user(4, UserStatus::Active, true));
        }) << QList<qint64>{1, 3, 4};
        QTest::newRow("administrator flag cleared") << EngineWrite([](PermissionsFixture &f) {
            f.engine->userEngine()->updateUser(PermissionsFixture::user(1, UserStatus::Active, false));
        }) << QList<qint64>{3};
        // The flag is still set, so the set of administrators is the same and the cache stays.
        QTest::newRow("suspended administrator stays one") << EngineWrite([](PermissionsFixture &f) {
            f.engine->userEngine()->updateUser(PermissionsFixture::user(1, UserStatus::Suspended, true));
        }) << QList<qint64>{1};
        QTest::newRow("other user change kept") << EngineWrite([](PermissionsFixture &f) {
            User user = PermissionsFixture::user(4);
            f.engine->userEngine()->updateUser(User(4, QStringLiteral("renamed"), user.passwordHash(), user.status(),
                                                    false, user.properties(), 1000, 2000));
        }) << QList<qint64>{1};
        // User 4 is no administrator, yet his deletion drops the cache too.
        QTest::newRow("user deleted") << EngineWrite([](PermissionsFixture &f) {
            f.engine->userEngine()->deleteUserByUserId(4);
        }) << QList<qint64>{1, 3};
    }

    void droppedOnlyWhenTheAdministratorsMayChange()
    {
        QFETCH(EngineWrite, write);
        QFETCH(QList<qint64>, adminUserIds);
        PermissionsFixture f;
        f.addAdmin(1);
        f.addUser(4);
        AdminUserIdsCache cache(f.engine, nullptr);
        // Fills the cache; without this read the later one would be the first and find 3 in each
        // row.
        QCOMPARE(cache.adminUserIds().list(), QList<qint64>{1});
        f.addAdmin(3);
        write(f);
        QCOMPARE(cache.adminUserIds().list(), adminUserIds);
    }

    // A flag set in a turn whose COMMIT fails on a full disk, and answered
    // as failed, makes no administrator once the storage reports the turn
    // lost: events for administrators do not reach him.
    void droppedWhenATurnIsLost()
    {
        PermissionsFixture f;
        f.addAdmin(1);
        f.addUser(4);
        AdminUserIdsCache cache(f.engine, nullptr);
        QSignalSpy stored(f.engine, &Engine::writeTransactionStored);
        // The setup's writes must be reported first, so that the report at index 1 is that of the
        // failing turn.
        QTRY_COMPARE(stored.size(), 1);
        {
            // The block keeps the limit in force until the turn's outcome has been reported.
            FileSizeLimit full(4096);
            f.engine->userEngine()->updateUser(PermissionsFixture::user(4, UserStatus::Active, true));
            // Before the outcome is known, the cache already follows the write.
            QCOMPARE(cache.adminUserIds().list(), (QList<qint64>{1, 4}));
            QTRY_COMPARE(stored.size(), 2);
        }
        QCOMPARE(stored.at(1).at(1).toBool(), false);
        QCOMPARE(cache.adminUserIds().list(), QList<qint64>{1});
        QVERIFY(!f.engine->userEngine()->findUserByUserId(4).isAdmin());
    }
};

CORVAN_TEST_APPLICATION_MAIN(AdminUserIdsCacheTest)
#include "AdminUserIdsCacheTest.moc"
