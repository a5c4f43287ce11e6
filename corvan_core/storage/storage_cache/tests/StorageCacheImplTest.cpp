/*
 * Builds the caching storage around a real SQL storage on a database file in a temporary folder
 * and checks the wrapper from outside: the DAO pointers it hands out, the path and debug text it
 * reports, and who owns whom. The same accessor is called on the wrapped storage and on the cache,
 * which works because both are a Storage. No rows are written, so the debug text can be compared
 * with that of empty caches.
 */
#include "StorageCacheImpl.h"
#include "StorageImpl.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using storage_cache_impl::StorageCacheImpl;

namespace {

using DaoAccessor = std::function<const void *(Storage *)>;

} // namespace

// Test data columns travel as meta-type values, so the std::function type has to be declared to
// Qt. The macro specialises a Qt template and therefore stands at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(DaoAccessor)

class StorageCacheImplTest : public QObject
{
    Q_OBJECT

private slots:
    // Every table but the session snapshots gets a cache of its own in
    // front of the wrapped DAO.
    void handsOutCachesInFrontOfTheTables_data()
    {
        QTest::addColumn<DaoAccessor>("accessor");
        QTest::addColumn<bool>("cached");
        // Each accessor turns its DAO pointer into const void *, so that one column can hold
        // accessors for unrelated DAO types and the test body can compare addresses alone.
        QTest::newRow("user") << DaoAccessor([](Storage *s) -> const void * { return s->userDao(); }) << true;
        QTest::newRow("user picture") << DaoAccessor([](Storage *s) -> const void * { return s->userPictureDao(); })
                                      << true;
        QTest::newRow("room") << DaoAccessor([](Storage *s) -> const void * { return s->roomDao(); }) << true;
        QTest::newRow("relation") << DaoAccessor([](Storage *s) -> const void * { return s->userToRoomRelationDao(); })
                                  << true;
        QTest::newRow("text message") << DaoAccessor([](Storage *s) -> const void * { return s->textMessageDao(); })
                                      << true;
        QTest::newRow("attachment") << DaoAccessor([](Storage *s) -> const void * { return s->attachmentDao(); })
                                    << true;
        QTest::newRow("upload task")
            << DaoAccessor([](Storage *s) -> const void * { return s->attachmentUploadTaskDao(); }) << true;
        QTest::newRow("download task")
            << DaoAccessor([](Storage *s) -> const void * { return s->attachmentDownloadTaskDao(); }) << true;
        QTest::newRow("local data item")
            << DaoAccessor([](Storage *s) -> const void * { return s->localDataItemDao(); }) << true;
        QTest::newRow("server property")
            << DaoAccessor([](Storage *s) -> const void * { return s->serverPropertyDao(); }) << true;
        // Here false means that the cache must return the very pointer of the wrapped storage.
        QTest::newRow("session snapshot")
            << DaoAccessor([](Storage *s) -> const void * { return s->userSessionSnapshotDao(); }) << false;
    }

    void handsOutCachesInFrontOfTheTables()
    {
        QFETCH(DaoAccessor, accessor);
        QFETCH(bool, cached);
        QTemporaryDir folder;
        // The folder is declared before the cache, so the cache and the storage it owns go first
        // and the database file is closed before its folder is removed.
        auto *storage = new StorageImpl(folder.filePath(QStringLiteral("corvan.db")));
        StorageCacheImpl cache(storage, nullptr);
        // Two null pointers would compare equal and let the session snapshot row pass, hence both
        // checks before the comparison.
        QVERIFY(accessor(storage) != nullptr);
        QVERIFY(accessor(&cache) != nullptr);
        QCOMPARE(accessor(&cache) != accessor(storage), cached);
        // A repeated call has to return the same object, so callers may keep the DAO pointer while
        // the cache lives.
        QCOMPARE(accessor(&cache), accessor(&cache));
    }

    void keepsThePathOfTheWrappedStorage()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sub/corvan.db"));
        std::unique_ptr<StorageCacheImpl> cache(StorageCacheImpl::create(new StorageImpl(path), nullptr));
        QCOMPARE(cache->databaseFilePathName(), path);
        // The whole text is compared, so a member added to a cache's debug output, or anything
        // loaded already at creation, changes the result.
        QCOMPARE(cache->toString(),
                 QStringLiteral("StorageCacheImpl[UserCache[0], UserPictureCache[0], RoomCache[], "
                                "UserToRoomRelationCache[], TextMessageCache[m_textMessageHash.size()=0, "
                                "m_textMessageIdToLastModifiedCache.size()=0, m_unreadTextMessagesSummaryCache.size()=0, "
                                "m_textMessageSummaryChecksumCache.size()=0, m_userIdsByRoomIdCache.size()=0, "
                                "m_lastTopLevelIdByRoomIdCache.size()=0, m_discussionChartCache.size()=0, "
                                "m_issueChartCache.size()=0], "
                                "AttachmentCache[m_attachmentHash=AttachmentHash[m_hash.size()=0, "
                                "m_textMessageIdToAttachmentIdsMap.size()=0], m_attachmentIdToLastModifiedCache.size()=0, "
                                "m_attachmentSummaryChecksumCache.size()=0], "
                                "AttachmentUploadTaskCache[0], AttachmentDownloadTaskCache[0], "
                                "LocalDataItemCache[Empty], ServerPropertyCache[m_hash.size()=0]]"));
    }

    // The cache owns what it wraps: deleting the cache closes the database.
    void ownsTheWrappedStorage()
    {
        QTemporaryDir folder;
        QObject owner;
        // The raw pointer passes to the cache below. The QPointer only watches: it turns null when
        // the QObject is destroyed, without keeping it alive.
        auto *storage = new StorageImpl(folder.filePath(QStringLiteral("corvan.db")));
        QPointer<StorageImpl> watched(storage);
        auto *cache = StorageCacheImpl::create(storage, &owner);
        QCOMPARE(cache->parent(), &owner);
        QCOMPARE(storage->parent(), cache);
        // Deleting a child takes it off its parent's list, so owner does not delete the cache a
        // second time when it leaves the scope.
        delete cache;
        QVERIFY(watched.isNull());
    }
};

QTEST_GUILESS_MAIN(StorageCacheImplTest)
#include "StorageCacheImplTest.moc"
