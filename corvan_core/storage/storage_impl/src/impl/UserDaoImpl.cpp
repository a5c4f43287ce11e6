/*
 * Stores users in the SQLite table USER and reads them back as User values. The constructor
 * creates the table and its indexes, so the other methods can count on both. Each of them takes a
 * fixed statement from the shared DaoContext, binds its parameters in the order of the question
 * marks, and then either executes it or steps through its rows. Rows pass through fromRow, which
 * reads the columns by position, so the table definition, the upsert and fromRow must agree on the
 * column order.
 */
#include "UserDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

namespace user_dao_sql {
// The SELECT * statements return the columns in this order, and fromRow relies on it. IF NOT
// EXISTS leaves a table that is already there untouched, so an edit of this text does not reach
// existing databases.
constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS USER (USER_ID INTEGER PRIMARY KEY, "
                               "USER_NAME TEXT UNIQUE NOT NULL, PASSWORD_HASH TEXT NOT NULL, "
                               "ACCOUNT_STATUS INTEGER NOT NULL, IS_ADMIN INTEGER NOT NULL, PROPERTIES BLOB, "
                               "CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)";
// Replaces the row only on its own id: a REPLACE on the unique user name
// would silently delete the other user who holds that name.
constexpr SqlText Upsert{"INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, "
                         "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                         "ON CONFLICT (USER_ID) DO UPDATE SET USER_NAME = excluded.USER_NAME, "
                         "PASSWORD_HASH = excluded.PASSWORD_HASH, ACCOUNT_STATUS = excluded.ACCOUNT_STATUS, "
                         "IS_ADMIN = excluded.IS_ADMIN, PROPERTIES = excluded.PROPERTIES, "
                         "CREATED_UTC_MILLIS = excluded.CREATED_UTC_MILLIS, "
                         "LAST_MODIFIED_UTC_MILLIS = excluded.LAST_MODIFIED_UTC_MILLIS"};
constexpr SqlText DeleteByUserId{"DELETE FROM USER WHERE USER_ID = ?"};
constexpr SqlText SelectByUserId{"SELECT * FROM USER WHERE USER_ID = ?"};
// Compares with SQLite's default binary collation, so the case must match: "Anna" does not find
// "anna".
constexpr SqlText SelectByUserName{"SELECT * FROM USER WHERE USER_NAME = ?"};
constexpr SqlText SelectAll{"SELECT * FROM USER ORDER BY USER_ID ASC"};
// IS_ADMIN cannot be NULL, so this condition and the one of SelectNonAdmins split the table: a
// user is in exactly one of the two results.
constexpr SqlText SelectAdmins{"SELECT * FROM USER WHERE IS_ADMIN != 0 ORDER BY USER_ID ASC"};
constexpr SqlText SelectNonAdmins{"SELECT * FROM USER WHERE IS_ADMIN = 0 ORDER BY USER_ID ASC"};
} // namespace user_dao_sql

namespace storage_impl {

UserDaoImpl::UserDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    // The table comes first, since an index cannot be created on a table that does not exist.
    m_daoContext->exec(QLatin1String(user_dao_sql::CreateTable));
    m_daoContext->createIndexes(QStringLiteral("USER"), {QStringLiteral("USER_NAME"), QStringLiteral("IS_ADMIN")});
}

qint64 UserDaoImpl::nextUserId()
{
    return m_daoContext->nextId(EntityType::User);
}

// Inserts a new id, or overwrites all other columns of a known one, the creation time included. If
// user 1 is named "ann" and user 2 is stored under that name too, the conflict is on USER_NAME,
// which the ON CONFLICT clause does not cover: the statement fails and the row of user 1 stays as
// it was.
void UserDaoImpl::insertOrReplaceUser(const User &user)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_dao_sql::Upsert));
    // bind takes no index, so the order of the calls decides which column gets which value. It
    // must stay that of the column list in Upsert.
    cursor.bind(user.userId());
    cursor.bind(user.userName());
    cursor.bind(user.passwordHash());
    cursor.bind(user.status().toInt());
    cursor.bind(user.isAdmin());
    cursor.bind(user.properties().toByteArray());
    cursor.bind(user.createdUtcMillis());
    cursor.bind(user.lastModifiedUtcMillis());
    cursor.exec();
}

// Other tables of this storage refer to USER_ID without a cascade. With foreign key enforcement
// on, SQLite refuses this delete while a picture, session snapshot or room relation of the user
// remains, so those rows go first.
void UserDaoImpl::deleteUserByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_dao_sql::DeleteByUserId));
    cursor.bind(userId);
    cursor.exec();
}

User UserDaoImpl::selectUserByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_dao_sql::SelectByUserId));
    cursor.bind(userId);
    // The id is the primary key, so there is one row at most. An unknown id gives a
    // default-constructed User, which the caller has to tell from a real one.
    return cursor.nextRow() ? fromRow(&cursor) : User();
}

User UserDaoImpl::selectUserByUserName(const QString &userName)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_dao_sql::SelectByUserName));
    cursor.bind(userName);
    return cursor.nextRow() ? fromRow(&cursor) : User();
}

// Returns a set because several users can match: the unique constraint is case-sensitive, so
// "Anna" and "ANNA" may both exist, and both fold to "anna".
UserSet UserDaoImpl::selectUsersByUserNameIgnoringCase(const QString &userName)
{
    // SQLite's own NOCASE folds ASCII letters alone: the names are compared
    // here, as the cache compares them.
    const QString folded = userName.toCaseFolded();
    // Reads the whole table on each call, so the cost grows with the number of users and not with
    // the number of matches.
    const UserSet users = selectAllUsers();
    QList<User> matching;
    for (const User &user : users.users()) {
        if (user.userName().toCaseFolded() == folded)
            matching.append(user);
    }
    return UserSet(matching);
}

UserSet UserDaoImpl::selectAllUsers()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_dao_sql::SelectAll));
    return allRows(&cursor);
}

UserSet UserDaoImpl::selectUsersByIsAdmin(bool isAdmin)
{
    SQLiteStatementWrapper cursor(
        m_daoContext->statement(isAdmin ? user_dao_sql::SelectAdmins : user_dao_sql::SelectNonAdmins));
    return allRows(&cursor);
}

// Each column call reads the next column of the current row. The values go into locals first
// because C++ leaves the evaluation order of function arguments open, and calls placed inside the
// constructor's list could read the columns in the wrong order.
User UserDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    const qint64 userId = cursor->columnInt64();
    const QString userName = cursor->columnString();
    const QString passwordHash = cursor->columnString();
    const UserStatus status = UserStatus::fromInt(cursor->columnInt());
    const bool isAdmin = cursor->columnBool();
    const UserProperties properties = UserProperties::fromByteArray(cursor->columnByteArray());
    const qint64 createdUtcMillis = cursor->columnInt64();
    const qint64 lastModifiedUtcMillis = cursor->columnInt64();
    return User(userId, userName, passwordHash, status, isAdmin, properties, createdUtcMillis, lastModifiedUtcMillis);
}

// Steps the cursor to its end, so parameters must be bound before the call. No rows give an empty
// set.
UserSet UserDaoImpl::allRows(SQLiteStatementWrapper *cursor)
{
    UserSet users;
    while (cursor->nextRow())
        users.insertOrUpdate(fromRow(cursor));
    return users;
}

} // namespace storage_impl
