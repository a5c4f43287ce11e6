/*
 * Puts in-memory caches in front of the DAOs of a wrapped storage and carries what the
 * text-message cache has worked out from one run to the next. Callers get a cache from each
 * accessor except the session-snapshot one, and transaction signals of the wrapped storage are
 * relayed, with the caches emptied first when a turn was not committed. The constructor takes the
 * saved snapshot back and the destructor writes a new one, so both need the caches and the wrapped
 * storage alive.
 */
#include "StorageCacheImpl.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "AttachmentCache.h"
#include "AttachmentDownloadTaskCache.h"
#include "AttachmentUploadTaskCache.h"
#include "DataLayerException.h"
#include "LocalDataItemCache.h"
#include "RoomCache.h"
#include "ServerPropertyCache.h"
#include "StorageCacheConsistencyCheck.h"
#include "StringUtil.h"
#include "TextMessageCache.h"
#include "UserCache.h"
#include "UserPictureCache.h"
#include "UserToRoomRelationCache.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QStringList>

namespace storage_cache_impl {

namespace {

// Must change whenever the layout of the snapshot bytes does. Loading demands equality, so after a
// change to 2 a snapshot saved with 1 is dropped and the caches fill from the tables instead.
constexpr qint16 SnapshotVersion = 1;

// Saving and loading both call this, so a change of algorithm makes existing snapshots fail the
// comparison.
QByteArray snapshotChecksum(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

} // namespace

StorageCacheImpl *StorageCacheImpl::create(Storage *storage, QObject *parent)
{
    return new StorageCacheImpl(storage, parent);
}

// The text-message cache is handed this while the caches declared after it do not exist yet, so
// its constructor can keep the pointer but must not reach for the attachment, local-data or
// server-property DAOs.
StorageCacheImpl::StorageCacheImpl(Storage *storage, QObject *parent)
    : StorageCache(parent)
    , m_storage(storage)
    , m_userCache(std::make_unique<UserCache>(storage->userDao()))
    , m_userPictureCache(std::make_unique<UserPictureCache>(storage->userPictureDao()))
    , m_roomCache(std::make_unique<RoomCache>(storage->roomDao()))
    , m_userToRoomRelationCache(std::make_unique<UserToRoomRelationCache>(storage->userToRoomRelationDao()))
    , m_textMessageCache(std::make_unique<TextMessageCache>(storage->textMessageDao(), this))
    , m_attachmentCache(std::make_unique<AttachmentCache>(storage->attachmentDao()))
    , m_attachmentUploadTaskCache(std::make_unique<AttachmentUploadTaskCache>(storage->attachmentUploadTaskDao()))
    , m_attachmentDownloadTaskCache(
          std::make_unique<AttachmentDownloadTaskCache>(storage->attachmentDownloadTaskDao()))
    , m_localDataItemCache(std::make_unique<LocalDataItemCache>(storage->localDataItemDao()))
    , m_serverPropertyCache(std::make_unique<ServerPropertyCache>(storage->serverPropertyDao()))
{
    // The parent is only a formal owner: the destructor deletes the storage itself, because
    // ~QObject() would reach it after the caches are gone.
    m_storage->setParent(this);
    connect(m_storage, &Storage::writeTransactionOpened, this, &Storage::writeTransactionOpened);
    connect(m_storage, &Storage::writeTransactionEnded, this, [this](bool isCommitted) {
        // SQLite may have rolled the turn back; what the caches took from it
        // is read again from the database.
        if (!isCommitted)
            clearCache();
        // Passed on after the clearing, so a listener that reads at once gets the rows the
        // database really holds.
        emit writeTransactionEnded(isCommitted);
    });
    connect(m_storage, &Storage::writeTransactionRolledBack, this, &Storage::writeTransactionRolledBack);
    connect(m_storage, &Storage::writeTransactionStored, this, &Storage::writeTransactionStored);
    // The handler keeps a bare pointer to the text-message cache, so the relation cache must go
    // first. The destructor resets them in that order; plain member destruction would do the
    // opposite.
    m_userToRoomRelationCache->setMembershipChangedHandler(
        [textMessageCache = m_textMessageCache.get()](qint64 userId, qint64 roomId) {
            textMessageCache->onUserToRoomRelationChanged(userId, roomId);
        });
    // Comes last because it works through m_localDataItemCache and may clear or fill the other
    // caches.
    loadFromLocalDataItem();
}

StorageCacheImpl::~StorageCacheImpl()
{
    // An exception leaving a destructor ends the program, so a DataLayerException from the save is
    // logged and shutdown goes on.
    try {
        saveToLocalDataItem();
    } catch (const DataLayerException &exception) {
        qCritical() << exception.toString();
    }
    // First: its last COMMIT, which carries the snapshot, may fail on the
    // way out and have the caches cleared.
    delete m_storage;
    // Only now is there no signal left that could run clearCache(), which dereferences each of
    // these pointers without a check.
    m_userCache.reset();
    m_userPictureCache.reset();
    m_roomCache.reset();
    m_userToRoomRelationCache.reset();
    m_textMessageCache.reset();
    m_attachmentCache.reset();
    m_attachmentUploadTaskCache.reset();
    m_attachmentDownloadTaskCache.reset();
    m_localDataItemCache.reset();
    m_serverPropertyCache.reset();
}

UserDao *StorageCacheImpl::userDao()
{
    return m_userCache.get();
}

UserPictureDao *StorageCacheImpl::userPictureDao()
{
    return m_userPictureCache.get();
}

RoomDao *StorageCacheImpl::roomDao()
{
    return m_roomCache.get();
}

UserToRoomRelationDao *StorageCacheImpl::userToRoomRelationDao()
{
    return m_userToRoomRelationCache.get();
}

TextMessageDao *StorageCacheImpl::textMessageDao()
{
    return m_textMessageCache.get();
}

AttachmentDao *StorageCacheImpl::attachmentDao()
{
    return m_attachmentCache.get();
}

AttachmentUploadTaskDao *StorageCacheImpl::attachmentUploadTaskDao()
{
    return m_attachmentUploadTaskCache.get();
}

AttachmentDownloadTaskDao *StorageCacheImpl::attachmentDownloadTaskDao()
{
    return m_attachmentDownloadTaskCache.get();
}

LocalDataItemDao *StorageCacheImpl::localDataItemDao()
{
    return m_localDataItemCache.get();
}

ServerPropertyDao *StorageCacheImpl::serverPropertyDao()
{
    return m_serverPropertyCache.get();
}

UserSessionSnapshotDao *StorageCacheImpl::userSessionSnapshotDao()
{
    return m_storage->userSessionSnapshotDao();
}

const QString &StorageCacheImpl::databaseFilePathName() const
{
    return m_storage->databaseFilePathName();
}

qint64 StorageCacheImpl::lastOpenedWriteTransaction() const
{
    return m_storage->lastOpenedWriteTransaction();
}

qint64 StorageCacheImpl::lastReportedWriteTransaction() const
{
    return m_storage->lastReportedWriteTransaction();
}

void StorageCacheImpl::setWriteStoredHook(std::function<bool(qint64 lastTransaction)> hook)
{
    m_storage->setWriteStoredHook(std::move(hook));
}

// A new cache has to be added here as well as to the destructor and toString(); one left out here
// would keep rows of a turn that was rolled back.
void StorageCacheImpl::clearCache()
{
    m_userCache->clear();
    m_userPictureCache->clear();
    m_roomCache->clear();
    m_userToRoomRelationCache->clear();
    m_textMessageCache->clear();
    m_attachmentCache->clear();
    m_attachmentUploadTaskCache->clear();
    m_attachmentDownloadTaskCache->clear();
    m_localDataItemCache->clear();
    m_serverPropertyCache->clear();
}

void StorageCacheImpl::saveCache()
{
    saveToLocalDataItem();
}

QString StorageCacheImpl::toString() const
{
    const QStringList caches{
        m_userCache->toString(),
        m_userPictureCache->toString(),
        m_roomCache->toString(),
        m_userToRoomRelationCache->toString(),
        m_textMessageCache->toString(),
        m_attachmentCache->toString(),
        m_attachmentUploadTaskCache->toString(),
        m_attachmentDownloadTaskCache->toString(),
        m_localDataItemCache->toString(),
        m_serverPropertyCache->toString(),
    };
    return StringUtil::shortClassNameFromFullMethodName(
               QStringLiteral("storage_cache_impl::StorageCacheImpl::toString"))
           + QLatin1Char('[') + caches.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QStringList StorageCacheImpl::findInconsistencies()
{
    return StorageCacheConsistencyCheck(this, m_storage).differences();
}

void StorageCacheImpl::loadFromLocalDataItem()
{
    // Held by value, so the bytes of the last item are still there after the rows are deleted
    // below.
    const QList<LocalDataItem> items =
        localDataItemDao()->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1);
    if (items.isEmpty())
        return;
    // Gone before it is read: a snapshot that fails is never tried again.
    localDataItemDao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    // If several rows were found, the last one counts. A failure goes no further than the log: the
    // caches are then empty and fill from the tables.
    if (!fromByteArray(items.constLast().data()))
        qCritical() << "Can't deserialize StorageCacheImpl, app start may slow down";
}

// Restores what toByteArray() wrote: version, data, checksum of the data. It returns false with
// the caches empty as soon as one check fails, so no half-restored state remains.
bool StorageCacheImpl::fromByteArray(const QByteArray &bytes)
{
    clearCache();
    ArgReader reader(bytes);
    const qint16 version = reader.readInt16();
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    // Tested before the rest is read, since another version may lay out the remaining bytes
    // differently.
    if (version != SnapshotVersion) {
        qCritical() << "Wrong serialization version:" << version << "," << SnapshotVersion << "expected";
        return false;
    }
    const QByteArray data = reader.readByteArray();
    const QByteArray checksum = reader.readByteArray();
    if (reader.hasError()) {
        qCritical().noquote() << reader.errorText();
        return false;
    }
    if (checksum != snapshotChecksum(data)) {
        qCritical() << "Checksum mismatch";
        return false;
    }
    // Parsing can fail after part of the data has been taken in, hence the second clearing.
    if (!m_textMessageCache->fromByteArray(data)) {
        clearCache();
        return false;
    }
    return true;
}

void StorageCacheImpl::saveToLocalDataItem()
{
    LocalDataItemDao *dao = localDataItemDao();
    dao->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    const QByteArray snapshot = toByteArray();
    // Drawn while no snapshot row and no guard exist, so the counter's own
    // row change cannot delete the new snapshot.
    const qint64 localDataItemId = dao->nextLocalDataItemId();
    dao->insertOrReplaceLocalDataItem(LocalDataItem(localDataItemId, LocalDataItemDataType::StorageCache, snapshot));
}

// Only the text-message cache is saved. For 100 bytes of data the values are the number 1, those
// 100 bytes and their 20-byte SHA-1 digest, in the order fromByteArray() reads them.
QByteArray StorageCacheImpl::toByteArray() const
{
    ArgList args;
    args.appendInt16(SnapshotVersion);
    const QByteArray data = m_textMessageCache->toByteArray();
    args.appendByteArray(data);
    args.appendByteArray(snapshotChecksum(data));
    return args.bytes();
}

} // namespace storage_cache_impl
