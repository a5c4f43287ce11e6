/*
 * Stores at most one picture per user in the SQLite table USER_PICTURE, keyed by the user's id.
 * The constructor creates the table, and the other methods work through statements of the shared
 * DaoContext. Besides whole pictures it answers cheaper questions, such as a single timestamp or a
 * digest over the timestamps of many users, without loading any image data. fromRow reads the
 * columns by position and so depends on the order in the table definition.
 */
#include "UserPictureDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace user_picture_dao_sql {
// The foreign key ties a picture to a stored user. With enforcement on, the user has to be written
// before the picture, and the picture deleted before the user.
constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS USER_PICTURE (USER_ID INTEGER PRIMARY KEY, IMAGE_DATA BLOB, "
                               "PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, "
                               "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, "
                               "FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID))";
// REPLACE deletes the old row and writes a new one. USER_ID is the table's only unique key, so no
// other user's picture can be lost by it.
constexpr SqlText InsertOrReplace{"INSERT OR REPLACE INTO USER_PICTURE (USER_ID, IMAGE_DATA, PROPERTIES, "
                                  "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?)"};
constexpr SqlText DeleteByUserId{"DELETE FROM USER_PICTURE WHERE USER_ID = ?"};
constexpr SqlText SelectByUserId{"SELECT * FROM USER_PICTURE WHERE USER_ID = ?"};
// The number of ids varies, so this text is completed on each call. The ORDER BY in the suffix
// matters: the rows are hashed in sequence, and another order would give another digest for the
// same data.
constexpr char SelectLastModifiedInPrefix[] = "SELECT USER_ID, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID IN (";
constexpr char SelectLastModifiedInSuffix[] = ") ORDER BY USER_ID ASC";
constexpr SqlText SelectLastModifiedByUserId{"SELECT LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID = ?"};
constexpr SqlText SelectCreatedByUserId{"SELECT CREATED_UTC_MILLIS FROM USER_PICTURE WHERE USER_ID = ?"};
constexpr SqlText Count{"SELECT COUNT (*) FROM USER_PICTURE"};
} // namespace user_picture_dao_sql

namespace storage_impl {

UserPictureDaoImpl::UserPictureDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(user_picture_dao_sql::CreateTable));
}

void UserPictureDaoImpl::insertOrReplaceUserPicture(const UserPicture &userPicture)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_picture_dao_sql::InsertOrReplace));
    cursor.bind(userPicture.userId());
    cursor.bind(userPicture.imageData());
    cursor.bind(userPicture.properties().toByteArray());
    cursor.bind(userPicture.createdUtcMillis());
    cursor.bind(userPicture.lastModifiedUtcMillis());
    cursor.exec();
}

void UserPictureDaoImpl::deleteUserPictureByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_picture_dao_sql::DeleteByUserId));
    cursor.bind(userId);
    cursor.exec();
}

UserPicture UserPictureDaoImpl::selectUserPictureByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_picture_dao_sql::SelectByUserId));
    cursor.bind(userId);
    return cursor.nextRow() ? fromRow(&cursor) : UserPicture();
}

// Folds the id and timestamp of each picture found into one SHA-1 digest, so two sides can compare
// many pictures by 20 bytes. A user without a picture adds nothing: if 3 and 5 of the ids 3, 4, 5
// have one, 32 bytes are hashed. With no picture at all the result is the digest of empty input,
// not an empty array.
QByteArray UserPictureDaoImpl::selectLastModifiedByUserIds(const FlatSet<qint64> &userIds)
{
    const QString sql = QLatin1String(user_picture_dao_sql::SelectLastModifiedInPrefix) + DaoContext::idList(userIds)
        + QLatin1String(user_picture_dao_sql::SelectLastModifiedInSuffix);
    SQLiteStatementWrapper cursor(sql, m_daoContext->database());
    QCryptographicHash hash(QCryptographicHash::Sha1);
    while (cursor.nextRow()) {
        char bytes[16];
        // USER_ID fills bytes 0 to 7 and the timestamp bytes 8 to 15. The fixed byte order makes
        // the digest the same on every machine: 258 is written as 02 01 followed by six zero
        // bytes.
        qToLittleEndian<qint64>(cursor.columnInt64(), bytes);
        qToLittleEndian<qint64>(cursor.columnInt64(), bytes + 8);
        hash.addData(QByteArrayView(bytes, sizeof(bytes)));
    }
    return hash.result();
}

qint64 UserPictureDaoImpl::selectLastModifiedByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_picture_dao_sql::SelectLastModifiedByUserId));
    cursor.bind(userId);
    // -1 stands for a user without a picture, which keeps that case apart from a stored timestamp
    // of 0.
    return cursor.nextRow() ? cursor.columnInt64() : -1;
}

qint64 UserPictureDaoImpl::selectCreatedUtcMillisByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_picture_dao_sql::SelectCreatedByUserId));
    cursor.bind(userId);
    return cursor.nextRow() ? cursor.columnInt64() : -1;
}

qint64 UserPictureDaoImpl::countUserPictures()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_picture_dao_sql::Count));
    // COUNT yields one row even for an empty table, so the fallback of 0 applies only when the
    // read gives no row.
    return cursor.nextRow() ? cursor.columnInt64() : 0;
}

// Takes the columns in table order through locals, as each call moves on to the next column.
UserPicture UserPictureDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    const qint64 userId = cursor->columnInt64();
    const QByteArray imageData = cursor->columnByteArray();
    const UserPictureProperties properties = UserPictureProperties::fromByteArray(cursor->columnByteArray());
    const qint64 createdUtcMillis = cursor->columnInt64();
    const qint64 lastModifiedUtcMillis = cursor->columnInt64();
    return UserPicture(userId, imageData, properties, createdUtcMillis, lastModifiedUtcMillis);
}

} // namespace storage_impl
