/*
 * Each data row carries a change to run against a loaded storage cache and the start of the
 * difference that the cache's check must then report. Changes made through f.sql go to the wrapped
 * storage past the cache, while the agreeing row writes through f.cache. Clearing the cache at the
 * end must bring the check back to an empty list.
 */
#include "CacheFixture.h"

#include <QTest>

#include <functional>

// The cache's own check finds what it holds that the tables do not, and
// nothing while both agree.
class StorageCacheConsistencyCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void findsWhatTheTablesDoNotHold_data()
    {
        QTest::addColumn<std::function<void(CacheFixture &)>>("change");
        QTest::addColumn<QString>("difference");

        // The std::function is spelled out because QTest matches a value to its column by type,
        // and a bare lambda has a type of its own. The empty text means that no difference is
        // expected.
        QTest::newRow("agreeing") << std::function<void(CacheFixture &)>([](CacheFixture &f) {
            f.cache->userDao()->insertOrReplaceUser(CacheFixture::user(3, QStringLiteral("carol"), true));
        }) << QString();
        QTest::newRow("user renamed behind the cache") << std::function<void(CacheFixture &)>([](CacheFixture &f) {
            f.sql->userDao()->insertOrReplaceUser(CacheFixture::user(1, QStringLiteral("renamed")));
        }) << "users: ";
        QTest::newRow("password behind the cache") << std::function<void(CacheFixture &)>([](CacheFixture &f) {
            f.sql->userDao()->insertOrReplaceUser(User(1, QStringLiteral("user1"), QStringLiteral("other"),
                                                       UserStatus::Active, false, UserProperties(), 1000, 1000));
        }) << "users: ";
        QTest::newRow("room behind the cache") << std::function<void(CacheFixture &)>([](CacheFixture &f) {
            f.sql->roomDao()->insertOrReplaceRoom(CacheFixture::room(2, QStringLiteral("other")));
        }) << "rooms: ";
        // Adds a second relation beside the (1, 1) one that the test wrote through the cache
        // before the change.
        QTest::newRow("member behind the cache") << std::function<void(CacheFixture &)>([](CacheFixture &f) {
            f.sql->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(CacheFixture::relation(2, 1));
        }) << "memberships: ";
        QTest::newRow("message behind the cache") << std::function<void(CacheFixture &)>([](CacheFixture &f) {
            f.sql->textMessageDao()->insertTextMessage(TextMessage(7, 1, 1, 0, TextMessageType::Regular,
                                                                   TextMarkupType::TextPlain, QStringLiteral("m"),
                                                                   TextMessageProperties(), 1, 1));
        }) << "text message times in room 1: ";
    }

    void findsWhatTheTablesDoNotHold()
    {
        QFETCH(std::function<void(CacheFixture &)>, change);
        QFETCH(QString, difference);

        CacheFixture f;
        f.addUsersAndRooms(2, 2);
        f.cache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(CacheFixture::relation(1, 1));
        // Every cache loaded before the change.
        QCOMPARE(f.cache->findInconsistencies(), QStringList());
        change(f);
        const QStringList differences = f.cache->findInconsistencies();
        if (difference.isEmpty()) {
            QCOMPARE(differences, QStringList());
        } else {
            // A failed QVERIFY returns here, so first() below is not called on an empty list. Only
            // the first difference has to match; the whole list goes into the failure message.
            QVERIFY(!differences.isEmpty());
            QVERIFY2(differences.first().startsWith(difference), qPrintable(differences.join('\n')));
        }
        // What the tables hold is what the cache reads again.
        f.cache->clearCache();
        QCOMPARE(f.cache->findInconsistencies(), QStringList());
    }
};

QTEST_GUILESS_MAIN(StorageCacheConsistencyCheckTest)
#include "StorageCacheConsistencyCheckTest.moc"
