/*
 * Keeps snapshots of user sessions in the SQLite table USER_SESSION_SNAPSHOT, so that they can be
 * read back as a list. Session ids are raw bytes in memory and hex digits in the table: the insert
 * and the delete encode them, and fromRow decodes them. Rows are added and removed but not updated
 * here, and all statements come from the shared DaoContext.
 */
#include "UserSessionSnapshotDaoImpl.h"

#include "ByteArrayUtil.h"
#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

#include <QDebug>

namespace user_session_snapshot_dao_sql {
constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS USER_SESSION_SNAPSHOT (USER_SESSION_ID TEXT PRIMARY KEY, "
                               "USER_ID INTEGER NOT NULL, PROPERTIES BLOB NOT NULL, "
                               "LAST_ACCESSED_BY_CLIENT_UTC_MILLIS INTEGER NOT NULL, "
                               "FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID))";
// Without an ORDER BY, SQLite promises no order, so callers must not rely on that of the list.
constexpr SqlText SelectAll{"SELECT * FROM USER_SESSION_SNAPSHOT"};
// A plain INSERT: a second snapshot with the same session id violates the primary key, so the old
// row has to be deleted before a changed one is stored.
constexpr SqlText Insert{"INSERT INTO USER_SESSION_SNAPSHOT (USER_SESSION_ID, USER_ID, PROPERTIES, "
                         "LAST_ACCESSED_BY_CLIENT_UTC_MILLIS) VALUES (?, ?, ?, ?)"};
constexpr SqlText DeleteById{"DELETE FROM USER_SESSION_SNAPSHOT WHERE USER_SESSION_ID = ?"};
constexpr SqlText DeleteAll{"DELETE FROM USER_SESSION_SNAPSHOT"};
} // namespace user_session_snapshot_dao_sql

namespace storage_impl {

UserSessionSnapshotDaoImpl::UserSessionSnapshotDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(user_session_snapshot_dao_sql::CreateTable));
}

QList<UserSessionSnapshot> UserSessionSnapshotDaoImpl::selectAllUserSessionSnapshots()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_session_snapshot_dao_sql::SelectAll));
    QList<UserSessionSnapshot> snapshots;
    while (cursor.nextRow())
        snapshots.append(fromRow(&cursor));
    return snapshots;
}

void UserSessionSnapshotDaoImpl::insertUserSessionSnapshot(const UserSessionSnapshot &snapshot)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_session_snapshot_dao_sql::Insert));
    // The two bytes 0A FF, for example, are stored as the four digits "0aff".
    cursor.bind(snapshot.userSessionId().toHex());
    cursor.bind(snapshot.userId());
    cursor.bind(snapshot.properties().toByteArray());
    cursor.bind(snapshot.lastAccessedByClientUtcMillis());
    cursor.exec();
}

void UserSessionSnapshotDaoImpl::deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_session_snapshot_dao_sql::DeleteById));
    // Must be encoded and bound exactly as in the insert. SQLite never treats a BLOB and a TEXT
    // value as equal, so binding the same digits as a string would match no row.
    cursor.bind(userSessionId.toHex());
    cursor.exec();
}

void UserSessionSnapshotDaoImpl::deleteAllUserSessionSnapshots()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_session_snapshot_dao_sql::DeleteAll));
    cursor.exec();
}

UserSessionSnapshot UserSessionSnapshotDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    const QString userSessionIdHex = cursor->columnString();
    const qint64 userId = cursor->columnInt64();
    const QByteArray properties = cursor->columnByteArray();
    const qint64 lastAccessedByClientUtcMillis = cursor->columnInt64();
    QByteArray userSessionId;
    // An id that does not parse is logged and the row is still returned, so the list has one entry
    // for each row read.
    if (!ByteArrayUtil::fromHex(userSessionIdHex.toUtf8(), &userSessionId))
        qCritical() << "Cannot parse userSessionIdHex:" << userSessionIdHex;
    return UserSessionSnapshot(userSessionId, userId, UserSessionSnapshotProperties::fromByteArray(properties),
                               lastAccessedByClientUtcMillis);
}

} // namespace storage_impl
