/*
 * Sets up the message, attachment and transfer-task tables in a temporary database file and hands
 * out their DAOs. All DAOs work on one connection and share one statement cache and one id counter
 * through a common context. A test first adds users and rooms, then memberships, then writes
 * messages through the DAOs, because foreign keys are enforced. Since the connection is open to
 * the test as well, it can read rows and statement statistics that belong to the DAOs' own
 * statements.
 */
#pragma once

#include "AttachmentDaoImpl.h"
#include "AttachmentDownloadTaskDaoImpl.h"
#include "AttachmentUploadTaskDaoImpl.h"
#include "DaoContext.h"
#include "EntityIdCounter.h"
#include "RoomDaoImpl.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "SqlStatementCache.h"
#include "TextMessageDaoImpl.h"
#include "UserDaoImpl.h"
#include "UserToRoomRelationDaoImpl.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Lets QCOMPARE print both messages.
inline char *toString(const TextMessage &textMessage)
{
    // QTest releases the returned text with delete[], which is why it must be a copy made by
    // qstrdup. The temporary behind qPrintable is gone once this statement ends.
    return qstrdup(qPrintable(textMessage.toString()));
}

// The message, attachment and transfer-task tables as StorageImpl builds
// them, on a connection the test holds too: it adds the users, rooms and
// memberships the rows refer to, and reads what SQLite did with the
// tables' own statements.
class MessageTablesFixture
{
public:
    // The members that the DAOs need are already built by their initializers; this body sets up
    // the connection first, then the parent tables, then the tables under test.
    MessageTablesFixture()
    {
        m_database->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // A scratch file: the schema's and the set-up's many autocommits need
        // not each wait for the disk.
        m_database->exec(QStringLiteral("PRAGMA synchronous = OFF"));
        DaoContext *context = &m_daoContext;
        m_userDao = std::make_unique<storage_impl::UserDaoImpl>(context);
        m_roomDao = std::make_unique<storage_impl::RoomDaoImpl>(context);
        m_userToRoomRelationDao = std::make_unique<storage_impl::UserToRoomRelationDaoImpl>(context);
        // The parent tables as their own DAOs create them; IF NOT EXISTS
        // keeps theirs where they already did.
        m_database->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS USER (USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT UNIQUE NOT NULL, "
            "PASSWORD_HASH TEXT NOT NULL, ACCOUNT_STATUS INTEGER NOT NULL, IS_ADMIN INTEGER NOT NULL, PROPERTIES BLOB, "
            "CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)"));
        m_database->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER NOT NULL, ROOM_NAME TEXT, "
            "PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)"));
        m_database->exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS USER_TO_ROOM_RELATION (USER_ID INTEGER NOT NULL, ROOM_ID INTEGER NOT NULL, "
            "PROPERTIES BLOB, PRIMARY KEY (USER_ID, ROOM_ID), FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), "
            "FOREIGN KEY (ROOM_ID) REFERENCES ROOM (ROOM_ID))"));
        m_textMessageDao = std::make_unique<storage_impl::TextMessageDaoImpl>(context);
        m_attachmentDao = std::make_unique<storage_impl::AttachmentDaoImpl>(context);
        m_attachmentUploadTaskDao = std::make_unique<storage_impl::AttachmentUploadTaskDaoImpl>(context);
        m_attachmentDownloadTaskDao = std::make_unique<storage_impl::AttachmentDownloadTaskDaoImpl>(context);
    }

    // The returned pointers stay owned by the fixture and are valid only as long as it lives.
    TextMessageDao *textMessages() { return m_textMessageDao.get(); }
    AttachmentDao *attachments() { return m_attachmentDao.get(); }
    AttachmentUploadTaskDao *uploadTasks() { return m_attachmentUploadTaskDao.get(); }
    AttachmentDownloadTaskDao *downloadTasks() { return m_attachmentDownloadTaskDao.get(); }
    SQLiteDatabase *database() { return m_database.get(); }
    const QString &path() const { return m_path; }

    // The id also makes the name: addUser(3) stores 'user3', which keeps the unique USER_NAME
    // column content for distinct ids. Adding the same id twice violates the primary key.
    // PROPERTIES is not given and stays NULL.
    void addUser(qint64 userId)
    {
        exec(QStringLiteral("INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, "
                            "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (%1, 'user%1', '', 1, 0, 0, 0)")
                 .arg(userId));
    }

    // Works as addUser does: addRoom(3) stores a room named 'room3', and each id can be used once.
    void addRoom(qint64 roomId)
    {
        exec(QStringLiteral("INSERT INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, CREATED_UTC_MILLIS, "
                            "LAST_MODIFIED_UTC_MILLIS) VALUES (%1, 1, 'room%1', 0, 0)")
                 .arg(roomId));
    }

    // Both the user and the room must have been added before, or the foreign keys refuse the row.
    // The pair is the primary key, so a membership can be added once.
    void addMember(qint64 userId, qint64 roomId)
    {
        exec(QStringLiteral("INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID) VALUES (%1, %2)")
                 .arg(userId)
                 .arg(roomId));
    }

    void exec(const QString &sql) { m_database->exec(sql); }

    // The first column of every row, as text, read on the fixture's connection.
    QStringList rows(const QString &sql)
    {
        // Uses the same connection as the DAOs, so it also sees rows that are not committed yet.
        SQLiteStatementWrapper cursor(sql, m_database.get());
        QStringList result;
        while (cursor.nextRow())
            result.append(cursor.columnString());
        return result;
    }

private:
    // The order of the members from here on matters. Each initializer uses the members above it,
    // and destruction runs the other way: the DAOs go before the context, cache and counter, and
    // the database before the folder that holds its file.
    QTemporaryDir m_folder;
    QString m_path = m_folder.filePath(QStringLiteral("corvan.db"));
    std::unique_ptr<SQLiteDatabase> m_database = std::make_unique<SQLiteDatabase>(m_path);
    // Keeps prepared statements on the connection, where the tests can find them by their text.
    SqlStatementCache m_statementCache{m_database.get()};
    EntityIdCounter m_entityIdCounter{&m_statementCache};
    // Holds pointers to the two members above, so it must be declared after them.
    DaoContext m_daoContext{&m_statementCache, &m_entityIdCounter};
    std::unique_ptr<storage_impl::UserDaoImpl> m_userDao;
    std::unique_ptr<storage_impl::RoomDaoImpl> m_roomDao;
    std::unique_ptr<storage_impl::UserToRoomRelationDaoImpl> m_userToRoomRelationDao;
    std::unique_ptr<storage_impl::TextMessageDaoImpl> m_textMessageDao;
    std::unique_ptr<storage_impl::AttachmentDaoImpl> m_attachmentDao;
    std::unique_ptr<storage_impl::AttachmentUploadTaskDaoImpl> m_attachmentUploadTaskDao;
    std::unique_ptr<storage_impl::AttachmentDownloadTaskDaoImpl> m_attachmentDownloadTaskDao;
};
