#include "StorageCacheImpl.h"
#include "StorageImpl.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using storage_cache_impl::StorageCacheImpl;

namespace {

using DaoAccessor = std::function<const void *(Storage *)>;

} // namespace

Q_DECLARE_METATYPE(DaoAccessor)

class StorageCacheImplTest : public QObject
{
    Q_OBJECT

private slots:
    // Until the table caches exist, each accessor hands out the wrapped
    // storage's own DAO.
    void passesEveryDaoThrough_data()
    {
        QTest::addColumn<DaoAccessor>("accessor");
        QTest::newRow("user") << DaoAccessor([](Storage *s) -> const void * { return s->userDao(); });
        QTest::newRow("user picture") << DaoAccessor([](Storage *s) -> const void * { return s->userPictureDao(); });
        QTest::newRow("room") << DaoAccessor([](Storage *s) -> const void * { return s->roomDao(); });
        QTest::newRow("relation") << DaoAccessor([](Storage *s) -> const void * { return s->userToRoomRelationDao(); });
        QTest::newRow("text message") << DaoAccessor([](Storage *s) -> const void * { return s->textMessageDao(); });
        QTest::newRow("attachment") << DaoAccessor([](Storage *s) -> const void * { return s->attachmentDao(); });
        QTest::newRow("upload task")
            << DaoAccessor([](Storage *s) -> const void * { return s->attachmentUploadTaskDao(); });
        QTest::newRow("download task")
            << DaoAccessor([](Storage *s) -> const void * { return s->attachmentDownloadTaskDao(); });
        QTest::newRow("local data item") << DaoAccessor([](Storage *s) -> const void * { return s->localDataItemDao(); });
        QTest::newRow("server property")
            << DaoAccessor([](Storage *s) -> const void * { return s->serverPropertyDao(); });
        QTest::newRow("session snapshot")
            << DaoAccessor([](Storage *s) -> const void * { return s->userSessionSnapshotDao(); });
    }

    void passesEveryDaoThrough()
    {
        QFETCH(DaoAccessor, accessor);
        QTemporaryDir folder;
        auto *storage = new StorageImpl(folder.filePath(QStringLiteral("corvan.db")));
        StorageCacheImpl cache(storage, nullptr);
        QVERIFY(accessor(storage) != nullptr);
        QCOMPARE(accessor(&cache), accessor(storage));
    }

    void keepsThePathOfTheWrappedStorage()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("sub/corvan.db"));
        std::unique_ptr<StorageCacheImpl> cache(StorageCacheImpl::create(new StorageImpl(path), nullptr));
        QCOMPARE(cache->databaseFilePathName(), path);
        QCOMPARE(cache->toString(), QStringLiteral("StorageCacheImpl[]"));
    }

    // The cache owns what it wraps: deleting the cache closes the database.
    void ownsTheWrappedStorage()
    {
        QTemporaryDir folder;
        QObject owner;
        auto *storage = new StorageImpl(folder.filePath(QStringLiteral("corvan.db")));
        QPointer<StorageImpl> watched(storage);
        auto *cache = StorageCacheImpl::create(storage, &owner);
        QCOMPARE(cache->parent(), &owner);
        QCOMPARE(storage->parent(), cache);
        delete cache;
        QVERIFY(watched.isNull());
    }
};

QTEST_GUILESS_MAIN(StorageCacheImplTest)
#include "StorageCacheImplTest.moc"
