#include "StorageImpl.h"

#include "AttachmentDaoImpl.h"
#include "AttachmentDownloadTaskDaoImpl.h"
#include "AttachmentUploadTaskDaoImpl.h"
#include "DaoContext.h"
#include "FileUtil.h"
#include "DataLayerException.h"
#include "EntityIdCounter.h"
#include "LocalDataItemDaoImpl.h"
#include "RoomDaoImpl.h"
#include "SQLiteDatabase.h"
#include "ServerPropertyDaoImpl.h"
#include "SqlStatementCache.h"
#include "TextMessageDaoImpl.h"
#include "TransactionAutomator.h"
#include "UserDaoImpl.h"
#include "UserPictureDaoImpl.h"
#include "UserSessionSnapshotDaoImpl.h"
#include "UserToRoomRelationDaoImpl.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

QString storageImplWhere(int line)
{
    return QLatin1String("StorageImpl::StorageImpl:") + QString::number(line);
}

} // namespace

StorageImpl::StorageImpl(const QString &databaseFilePathName, QObject *parent)
    : Storage(parent)
{
    if (databaseFilePathName.isEmpty())
        throw DataLayerException(storageImplWhere(__LINE__), QStringLiteral("The databaseFilePathName is empty."));
    m_databaseFilePathName = databaseFilePathName;
    const QString folder = QFileInfo(databaseFilePathName).absolutePath();
    if (!QDir().mkpath(folder))
        throw DataLayerException(storageImplWhere(__LINE__), QLatin1String("Cannot create folder: ") + folder);

    m_database = std::make_unique<SQLiteDatabase>(databaseFilePathName);
    // A turn's COMMIT then costs one flush of the log instead of four of
    // the rollback journal, and every committed turn survives power loss.
    // Closing the last connection writes the log back, so a stopped
    // server's database is its one file.
    m_database->exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL"));
    m_database->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    m_statementCache = std::make_unique<SqlStatementCache>(m_database.get());
    // The log exists once the connection has read. A thread of its own
    // flushes it after each COMMIT, so the next turn need not wait for the
    // disk; what a turn reports still waits for its flush.
    m_database->exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    // The log that read made has its name on disk only once the folder is
    // flushed, and SQLite ignores a failure of its own flush of it: every
    // COMMIT would be reported stored in a log that a power loss can take.
    if (!FileUtil::flushToDisk(folder, true))
        throw DataLayerException(storageImplWhere(__LINE__), QLatin1String("Cannot flush folder to disk: ") + folder);
    if (m_statementCache->transactionAutomator()->flushLogInBackground(databaseFilePathName + QStringLiteral("-wal")))
        m_database->exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    else
        qWarning() << "The database's log cannot be flushed in the background; each COMMIT flushes it.";
    connect(m_statementCache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionOpened, this,
            &Storage::writeTransactionOpened);
    connect(m_statementCache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionEnded, this,
            &Storage::writeTransactionEnded);
    connect(m_statementCache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionRolledBack,
            this, &Storage::writeTransactionRolledBack);
    connect(m_statementCache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionStored, this,
            &Storage::writeTransactionStored);
    m_entityIdCounter = std::make_unique<EntityIdCounter>(m_statementCache.get());
    m_daoContext = std::make_unique<DaoContext>(m_statementCache.get(), m_entityIdCounter.get());

    // The tables come into the schema in this order (after ID_COUNTER).
    DaoContext *context = m_daoContext.get();
    m_userDao = std::make_unique<storage_impl::UserDaoImpl>(context);
    m_userPictureDao = std::make_unique<storage_impl::UserPictureDaoImpl>(context);
    m_roomDao = std::make_unique<storage_impl::RoomDaoImpl>(context);
    m_userToRoomRelationDao = std::make_unique<storage_impl::UserToRoomRelationDaoImpl>(context);
    m_textMessageDao = std::make_unique<storage_impl::TextMessageDaoImpl>(context);
    m_attachmentDao = std::make_unique<storage_impl::AttachmentDaoImpl>(context);
    m_attachmentUploadTaskDao = std::make_unique<storage_impl::AttachmentUploadTaskDaoImpl>(context);
    m_attachmentDownloadTaskDao = std::make_unique<storage_impl::AttachmentDownloadTaskDaoImpl>(context);
    m_localDataItemDao = std::make_unique<storage_impl::LocalDataItemDaoImpl>(context);
    m_serverPropertyDao = std::make_unique<storage_impl::ServerPropertyDaoImpl>(context);
    m_userSessionSnapshotDao = std::make_unique<storage_impl::UserSessionSnapshotDaoImpl>(context);
}

StorageImpl::~StorageImpl()
{
    m_entityIdCounter.reset();
    m_daoContext.reset();
    m_userDao.reset();
    m_userPictureDao.reset();
    m_roomDao.reset();
    m_userToRoomRelationDao.reset();
    m_textMessageDao.reset();
    m_attachmentDao.reset();
    m_attachmentUploadTaskDao.reset();
    m_attachmentDownloadTaskDao.reset();
    m_localDataItemDao.reset();
    m_serverPropertyDao.reset();
    m_userSessionSnapshotDao.reset();
    // Commits a pending transaction before the statements and the connection go.
    m_statementCache.reset();
    m_database.reset();
}

UserDao *StorageImpl::userDao()
{
    return m_userDao.get();
}

UserPictureDao *StorageImpl::userPictureDao()
{
    return m_userPictureDao.get();
}

RoomDao *StorageImpl::roomDao()
{
    return m_roomDao.get();
}

UserToRoomRelationDao *StorageImpl::userToRoomRelationDao()
{
    return m_userToRoomRelationDao.get();
}

TextMessageDao *StorageImpl::textMessageDao()
{
    return m_textMessageDao.get();
}

AttachmentDao *StorageImpl::attachmentDao()
{
    return m_attachmentDao.get();
}

AttachmentUploadTaskDao *StorageImpl::attachmentUploadTaskDao()
{
    return m_attachmentUploadTaskDao.get();
}

AttachmentDownloadTaskDao *StorageImpl::attachmentDownloadTaskDao()
{
    return m_attachmentDownloadTaskDao.get();
}

LocalDataItemDao *StorageImpl::localDataItemDao()
{
    return m_localDataItemDao.get();
}

ServerPropertyDao *StorageImpl::serverPropertyDao()
{
    return m_serverPropertyDao.get();
}

UserSessionSnapshotDao *StorageImpl::userSessionSnapshotDao()
{
    return m_userSessionSnapshotDao.get();
}

const QString &StorageImpl::databaseFilePathName() const
{
    return m_databaseFilePathName;
}

qint64 StorageImpl::lastOpenedWriteTransaction() const
{
    return m_statementCache->transactionAutomator()->lastOpenedTransaction();
}

qint64 StorageImpl::lastReportedWriteTransaction() const
{
    return m_statementCache->transactionAutomator()->lastReportedTransaction();
}

void StorageImpl::setWriteStoredHook(std::function<bool(qint64 lastTransaction)> hook)
{
    m_statementCache->transactionAutomator()->setStoredHook(std::move(hook));
}
