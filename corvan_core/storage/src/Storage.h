#pragma once

#include <QObject>
#include <QString>

#include <functional>

class AttachmentDao;
class AttachmentDownloadTaskDao;
class AttachmentUploadTaskDao;
class LocalDataItemDao;
class RoomDao;
class ServerPropertyDao;
class TextMessageDao;
class UserDao;
class UserPictureDao;
class UserSessionSnapshotDao;
class UserToRoomRelationDao;

// The data-access facade: one DAO per table, owned by the storage. Every
// write made during one turn of the event loop joins one transaction.
class Storage : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual UserDao *userDao() = 0;
    virtual UserPictureDao *userPictureDao() = 0;
    virtual RoomDao *roomDao() = 0;
    virtual UserToRoomRelationDao *userToRoomRelationDao() = 0;
    virtual TextMessageDao *textMessageDao() = 0;
    virtual AttachmentDao *attachmentDao() = 0;
    virtual AttachmentUploadTaskDao *attachmentUploadTaskDao() = 0;
    virtual AttachmentDownloadTaskDao *attachmentDownloadTaskDao() = 0;
    virtual LocalDataItemDao *localDataItemDao() = 0;
    virtual ServerPropertyDao *serverPropertyDao() = 0;
    virtual UserSessionSnapshotDao *userSessionSnapshotDao() = 0;
    virtual const QString &databaseFilePathName() const = 0;
    // Hooks of a caching storage; the SQL storage has nothing to clear or save.
    virtual void clearCache() {}
    virtual void saveCache() {}
    // Write transactions are numbered from 1 in the order they open: the
    // last one opened (0 before the first) and the last one reported by
    // writeTransactionStored, every earlier one reported too. What starts
    // listening late learns from them what it missed.
    virtual qint64 lastOpenedWriteTransaction() const = 0;
    virtual qint64 lastReportedWriteTransaction() const = 0;
    // When threads of their own flush the log: the hook runs on one of
    // them, one call at a time and with growing numbers, as soon as a flush
    // puts every write transaction up to lastTransaction on disk, each of
    // them committed, ahead of
    // writeTransactionStored; a transaction whose COMMIT failed is passed
    // only once reported lost. Never after a failed flush. It must be
    // thread-safe and quick; it replaces the one before. It returns whether
    // something waits for the report: when nothing does, the report of a
    // flush that stored all it covered may wait for the next turn that
    // writes, or for a later report, so that the thread is not woken only
    // to hear it.
    virtual void setWriteStoredHook(std::function<bool(qint64 lastTransaction)> hook) = 0;

signals:
    // The turn's first write opened this transaction; what reports a write
    // waits for its writeTransactionStored.
    void writeTransactionOpened(qint64 transaction);
    // The turn's COMMIT ran: isCommitted is false when it failed, and what
    // was read from the turn's writes may be gone.
    void writeTransactionEnded(bool isCommitted);
    // The transaction's COMMIT failed and its writes were taken back: what
    // is read from here on holds none of them. Ahead of writeTransactionEnded.
    void writeTransactionRolledBack(qint64 transaction);
    // The transaction's writes are on disk, or (isStored false) will never
    // be: one per transaction, in the order of their numbers, maybe turns
    // after its COMMIT.
    void writeTransactionStored(qint64 transaction, bool isStored);
};
