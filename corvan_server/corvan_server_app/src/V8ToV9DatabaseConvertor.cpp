/*
 * Rewrites a previous-format SQLite database into a new file of the current schema and gives that
 * file the current database's name once it is complete. tryToConvertIfNotExists drives the work:
 * it takes the previous server's lock, clears leftovers, opens both databases, creates the tables,
 * copies the rows table by table, commits, closes, renames and flushes. The table list pairs a
 * select on the old file with an insert into the new one, joined by a function that turns one row
 * into the other. Failures inside travel as thrown QSqlError values to one place, which drops the
 * unfinished file and reports false; the previous file stays where it is.
 */
#include "V8ToV9DatabaseConvertor.h"

#include "ArgList.h"
#include "AttachmentProperties.h"
#include "DateTimeDuration.h"
#include "FileUtil.h"
#include "IssueStatus.h"
#include "IssueType.h"
#include "TextMessagePriority.h"
#include "TextMessageReadTimestamps.h"
#include "UserPictureProperties.h"
#include "UserToRoomRelationProperties.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Logs the start and the end of one table's conversion.
class LogTableCvt
{
public:
    explicit LogTableCvt(const QString &tableName)
        : m_tableName(tableName)
    {
        m_timer.start();
        qDebug().noquote().nospace() << "    Converting " << m_tableName << " table...";
    }

    // Has to be called by hand after the last row. There is no destructor that logs, so a table
    // whose conversion throws shows a start line in the log and no end line, which tells where it
    // stopped.
    void end() const
    {
        qDebug().noquote().nospace() << "    Done converting " << m_tableName << " table." << " ("
                                     << m_timer.elapsed() << " ms)";
    }

private:
    QString m_tableName;
    QElapsedTimer m_timer;
};

// The current schema's tables, column for column as the storage creates
// them, parents first.
constexpr const char *V8ToV9CreateTables[] = {
    "CREATE TABLE IF NOT EXISTS ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER)",
    "CREATE TABLE IF NOT EXISTS ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER NOT NULL, "
    "ROOM_NAME TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, "
    "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS USER (USER_ID INTEGER PRIMARY KEY, "
    "USER_NAME TEXT UNIQUE NOT NULL, PASSWORD_HASH TEXT NOT NULL, "
    "ACCOUNT_STATUS INTEGER NOT NULL, IS_ADMIN INTEGER NOT NULL, PROPERTIES BLOB, "
    "CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS USER_TO_ROOM_RELATION (USER_ID INTEGER NOT NULL, "
    "ROOM_ID INTEGER NOT NULL, PROPERTIES BLOB, PRIMARY KEY (USER_ID, ROOM_ID), "
    "FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), "
    "FOREIGN KEY (ROOM_ID) REFERENCES ROOM (ROOM_ID))",
    "CREATE TABLE IF NOT EXISTS USER_PICTURE (USER_ID INTEGER PRIMARY KEY, IMAGE_DATA BLOB, "
    "PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, "
    "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, "
    "FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID))",
    "CREATE TABLE IF NOT EXISTS TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER NOT NULL, ROOM_ID "
    "INTEGER NOT NULL, PARENT_TEXT_MESSAGE_ID INTEGER NOT NULL, TEXT_MESSAGE_TYPE INTEGER NOT NULL, TEXT_MARKUP_TYPE "
    "INTEGER NOT NULL, TEXT_MESSAGE_TEXT TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, "
    "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), FOREIGN KEY "
    "(ROOM_ID) REFERENCES ROOM (ROOM_ID))",
    "CREATE TABLE IF NOT EXISTS ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER NOT NULL, "
    "ROOM_ID INTEGER NOT NULL, ATTACHMENT_STATE INTEGER NOT NULL, FILE_NAME TEXT, FILE_SIZE INTEGER NOT NULL, "
    "FILE_CHECKSUM BLOB, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT "
    "NULL, FOREIGN KEY (TEXT_MESSAGE_ID) REFERENCES TEXT_MESSAGE (TEXT_MESSAGE_ID), FOREIGN KEY (ROOM_ID) REFERENCES "
    "ROOM (ROOM_ID))",
    "CREATE TABLE IF NOT EXISTS ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, "
    "STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))",
    "CREATE TABLE IF NOT EXISTS ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, "
    "STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))",
    "CREATE TABLE IF NOT EXISTS LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, "
    "DATA_TYPE INTEGER NOT NULL, DATA BLOB)",
    "CREATE TABLE IF NOT EXISTS SERVER_PROPERTY (TYPE INTEGER PRIMARY KEY, DATA BLOB)",
};

// Binds the values of one insert by position, in the order given.
class V8ToV9RowBinder
{
public:
    explicit V8ToV9RowBinder(QSqlQuery *insert)
        : m_insert(insert)
    {
    }

    // Returns the binder itself so that values can be chained. A row conversion has to push
    // exactly as many values as its insert has question marks, in the order of the insert's column
    // list.
    V8ToV9RowBinder &operator<<(const QVariant &value)
    {
        m_insert->bindValue(m_position++, value);
        return *this;
    }

private:
    QSqlQuery *m_insert;
    int m_position = 0;
};

using V8ToV9RowConversion = void (*)(const QSqlQuery &source, V8ToV9RowBinder &target);

// What it takes to carry one table over. The three working parts are tied together by position
// alone: convertRow reads by the column numbers of select and pushes in the column order of
// insert, so a column added to or moved in one of them means a change in the others.
struct V8ToV9Table
{
    // Serves the log lines only; both statements spell the table's name themselves.
    const char *name;
    const char *select;
    const char *insert;
    V8ToV9RowConversion convertRow;
};

// Passes the first count columns through unchanged. The values pushed after it land from position
// count on, so it has to come first in a row conversion.
void copyColumns(const QSqlQuery &source, V8ToV9RowBinder &target, int count)
{
    for (int column = 0; column < count; ++column)
        target << source.value(column);
}

// The four lowest bits of the state become the four flags, lowest bit first, and higher bits are
// dropped. A state of 5 (binary 0101) gives true, false, true, false. The room permissions get
// their default value, since nothing in the old row is read for them.
QByteArray userToRoomRelationPropertiesFromState(int state)
{
    return UserToRoomRelationProperties((state & 1) != 0, (state & 2) != 0, (state & 4) != 0, (state & 8) != 0,
                                        RoomPermissions())
        .toByteArray();
}

// Values 2 to 4 mean the same in both formats and are kept; anything else becomes 1. So 3 stays 3,
// while 0, 7 and a NULL column, which reads as 0, end as 1.
int textMarkupTypeFromContentType(int contentType)
{
    return contentType >= 2 && contentType <= 4 ? contentType : 1;
}

// The order matters: foreign keys are enforced during the copy, so USER and ROOM come before the
// tables that refer to them, and TEXT_MESSAGE before ATTACHMENT, which comes before its two task
// tables. A child row inserted ahead of its parent would fail and end the whole conversion.
const V8ToV9Table V8ToV9Tables[] = {
    {"ID_COUNTER", "SELECT ENTITY_TYPE, NEXT_ENTITY_ID FROM ID_COUNTER",
     "INSERT INTO ID_COUNTER (ENTITY_TYPE, NEXT_ENTITY_ID) VALUES (?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) { copyColumns(source, target, 2); }},
    {"ROOM", "SELECT ROOM_ID, ROOM_TYPE, ROOM_NAME, LAST_MODIFIED_UTC_MILLIS FROM ROOM",
     "INSERT INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) "
     "VALUES (?, ?, ?, ?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) {
         copyColumns(source, target, 3);
         // The select brings no creation time and the new column refuses NULL, so the time of the
         // last modification fills both. The users, pictures and attachments below are treated the
         // same way.
         target << QVariant(QByteArray()) << source.value(3) << source.value(3);
     }},
    {"USER",
     "SELECT USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, USER_ROLES, PROFILE_FIELDS, "
     "LAST_MODIFIED_UTC_MILLIS FROM USER",
     "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, CREATED_UTC_MILLIS, "
     "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) {
         copyColumns(source, target, 4);
         // Only the lowest bit of USER_ROLES is carried over, as 0 or 1: roles of 3 give 1, roles
         // of 2 give 0.
         target << int((source.value(4).toLongLong() & 1) != 0)
                << V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(source.value(5).toByteArray())
                       .toByteArray()
                << source.value(6) << source.value(6);
     }},
    {"USER_TO_ROOM_RELATION", "SELECT USER_ID, ROOM_ID, STATE FROM USER_TO_ROOM_RELATION",
     "INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES (?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) {
         copyColumns(source, target, 2);
         // The integer state turns into a serialized properties blob; its bits are taken apart in
         // userToRoomRelationPropertiesFromState.
         target << userToRoomRelationPropertiesFromState(source.value(2).toInt());
     }},
    {"USER_PICTURE", "SELECT USER_ID, USER_PICTURE_DATA, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE",
     "INSERT INTO USER_PICTURE (USER_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) "
     "VALUES (?, ?, ?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) {
         copyColumns(source, target, 2);
         target << UserPictureProperties().toByteArray() << source.value(2) << source.value(2);
     }},
    {"TEXT_MESSAGE",
     "SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, CONTENT_TYPE, CONTENT, PRIORITY, METADATA, "
     "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE",
     "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
     "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) {
         // The message type has no column of its own in the old table; it may be an item of the
         // metadata. Regular is what a message keeps when its metadata has no readable type.
         TextMessageType type = TextMessageType::Regular;
         TextMessageProperties properties;
         properties.setPriority(TextMessagePriority::fromInt(source.value(6).toInt()));
         // Has to run before anything is bound from type and properties, because it fills both.
         // The priority set above comes from its own column and survives the call.
         V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(source.value(7).toByteArray(), &type,
                                                                      &properties);
         copyColumns(source, target, 4);
         // Continues at position 4 after the four copied ids: the type found in the metadata, then
         // the markup type made from CONTENT_TYPE. The content is read as UTF-8 bytes and bound as
         // a string, since the new column is TEXT.
         target << type.toInt() << textMarkupTypeFromContentType(source.value(4).toInt())
                << QString::fromUtf8(source.value(5).toByteArray()) << properties.toByteArray() << source.value(8)
                << source.value(9);
     }},
    {"ATTACHMENT",
     "SELECT ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, FILE_CHECKSUM, "
     "FILE_METADATA, HAS_THUMBNAIL, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT",
     "INSERT INTO ATTACHMENT (ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
     "FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) {
         copyColumns(source, target, 7);
         // Column 7, FILE_METADATA, has no counterpart in the insert, so the values go on from
         // column 8, the thumbnail flag, where any value but 0 counts as true. Column 9 then gives
         // both times.
         target << AttachmentProperties(source.value(8).toInt() != 0).toByteArray() << source.value(9)
                << source.value(9);
     }},
    {"ATTACHMENT_DOWNLOAD_TASK", "SELECT ATTACHMENT_ID, FILE_PATH_NAME, STATE FROM ATTACHMENT_DOWNLOAD_TASK",
     "INSERT INTO ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE) VALUES (?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) { copyColumns(source, target, 3); }},
    {"ATTACHMENT_UPLOAD_TASK", "SELECT ATTACHMENT_ID, FILE_PATH_NAME, STATE FROM ATTACHMENT_UPLOAD_TASK",
     "INSERT INTO ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE) VALUES (?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) { copyColumns(source, target, 3); }},
    {"LOCAL_DATA_ITEM", "SELECT LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA FROM LOCAL_DATA_ITEM",
     "INSERT INTO LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA) VALUES (?, ?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) { copyColumns(source, target, 3); }},
    {"SERVER_PROPERTY", "SELECT TYPE, DATA FROM SERVER_PROPERTY", "INSERT INTO SERVER_PROPERTY (TYPE, DATA) VALUES (?, ?)",
     [](const QSqlQuery &source, V8ToV9RowBinder &target) { copyColumns(source, target, 2); }},
};

// QSqlQuery reports a failure through its return value only. Turning it into an exception lets the
// conversion stop at the first failed statement and reach the handler in tryToConvertIfNotExists.
void execOrThrow(QSqlQuery *query, const QString &statement)
{
    if (!query->exec(statement))
        throw query->lastError();
}

// Streams one table from the old file to the new one, a row at a time, so memory use does not grow
// with the table. It opens no transaction of its own and relies on the one the caller began, which
// makes all tables appear together or not at all.
void convertTable(const V8ToV9Table &table, const QSqlDatabase &v8Database, const QSqlDatabase &v9Database)
{
    const LogTableCvt log(QLatin1String(table.name));
    QSqlQuery select(v8Database);
    // Rows are read once, front to back; without this the driver keeps
    // every row it has read.
    select.setForwardOnly(true);
    execOrThrow(&select, QLatin1String(table.select));
    QSqlQuery insert(v9Database);
    // Prepared once and executed again for each row with new values, which spares SQLite parsing
    // the statement for each message.
    if (!insert.prepare(QLatin1String(table.insert)))
        throw insert.lastError();
    for (;;) {
        const bool hasRow = select.next();
        // next() returns false both at the end of the rows and on a read error. Without this
        // check, a damaged page in the middle of a table would look like its end, and the
        // shortened table would be committed as complete.
        if (select.lastError().isValid())
            throw select.lastError();
        if (!hasRow)
            break;
        // A new binder for each row starts again at position 0, while the prepared insert is
        // reused.
        V8ToV9RowBinder target(&insert);
        table.convertRow(select, target);
        // One refused row ends the whole conversion, for example a message whose room is missing
        // or a second user with the same name. No row is skipped silently.
        if (!insert.exec())
            throw insert.lastError();
    }
    log.end();
}

QSqlDatabase openDatabase(const QString &filePath, const QString &connectOptions)
{
    // The file path doubles as the connection name. That keeps the two databases apart from each
    // other and from Qt's default connection, and lets closeDatabase find the name again from the
    // handle alone.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), filePath);
    database.setDatabaseName(filePath);
    database.setConnectOptions(connectOptions);
    if (!database.open())
        throw database.lastError();
    return database;
}

void closeDatabase(QSqlDatabase *database)
{
    // A handle that was not opened or is closed already is invalid and is passed over. The error
    // path depends on this, as it may close databases that the normal path has closed before.
    if (!database->isValid())
        return;
    // Taken while the handle still knows it; the handle is emptied before the connection is
    // removed.
    const QString connectionName = database->connectionName();
    database->close();
    *database = QSqlDatabase();
    // Qt wants no handle or query left on a connection when it is removed, so the handle above is
    // reset first and callers drop their queries before. Removal also frees the name: the previous
    // file is opened twice under the same one when its journal has to be played back.
    QSqlDatabase::removeDatabase(connectionName);
}

// A previous-format server stopped in the middle of a write left its
// journal, and the file holds part of that write. A read-only connection
// cannot play the journal back and refuses every read, so each start would
// fail; a writing one plays it back on its first read, as that server's
// next start would have. Without a journal the file is not opened for
// writing at all.
void rollBackLeftJournal(const QString &filePath)
{
    if (!QFileInfo::exists(filePath + QStringLiteral("-journal")))
        return;
    QSqlDatabase database = openDatabase(filePath, QString());
    {
        // The inner block ends the query's life before the connection is closed and removed.
        QSqlQuery query(database);
        // Any read makes SQLite look for the journal. The schema table exists in every SQLite
        // database, so this works whatever tables the file holds; the count itself is not used.
        execOrThrow(&query, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
    }
    closeDatabase(&database);
}

// The file of an unfinished conversion and the journal SQLite may have
// left beside it: a journal that outlived its file would be played into
// the next file of that name.
bool removeConversionFiles(const QString &conversionFilePath)
{
    // A missing file counts as removed. After one failure the loop still tries the other file, so
    // that as little as possible stays behind.
    bool removed = true;
    for (const QString &path : {conversionFilePath, conversionFilePath + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            removed = false;
    }
    return removed;
}

// The log, its index and the journal of a current database that is gone
// (its server killed, the file removed by hand): SQLite would play them
// into the converted file once it bears that name.
bool removeFilesOfGoneDatabase(const QString &databaseFilePath)
{
    // May be called only when the database file itself is absent, which the caller has checked.
    // Beside an existing database, the -wal file can hold committed writes that are not in the
    // main file yet.
    bool removed = true;
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        const QString path = databaseFilePath + QLatin1String(suffix);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            removed = false;
    }
    return removed;
}

} // namespace

// True means that start-up may go on: either there was nothing to convert or the new file is in
// place and flushed. False means that the attempt failed, with the reason logged. The current name
// is given only to a finished file, so its presence is enough to tell later starts that no
// conversion is needed.
bool V8ToV9DatabaseConvertor::tryToConvertIfNotExists(const QString &storageDir)
{
    const QDir dir(storageDir);
    if (!dir.exists())
        return true;
    const QString v8FilePath = dir.absoluteFilePath(QLatin1String(PreviousFileName));
    const QString v9FilePath = dir.absoluteFilePath(QLatin1String(CurrentFileName));
    const QString conversionFilePath = dir.absoluteFilePath(QLatin1String(ConversionFileName));
    // An existing current database wins even if the previous one is still there, which is the
    // usual state after a conversion, since the previous file is not removed.
    if (!QFileInfo::exists(v8FilePath) || QFileInfo::exists(v9FilePath))
        return true;

    qDebug() << "Start converting database from v8 to v9...";
    QElapsedTimer timer;
    timer.start();
    // A previous-format server still running on this folder would go on
    // writing what the copy no longer sees; its lock file is the database
    // path plus ".lock", as ours is.
    QLockFile previousLock(v8FilePath + QStringLiteral(".lock"));
    // Zero means that age alone does not make a lock stale. With Qt's default of 30 seconds, the
    // lock of a server that has been running for longer could count as left over.
    previousLock.setStaleLockTime(0);
    previousLock.removeStaleLockFile();
    try {
        // Does not wait: a lock that is held now is reported at once. The lock object lives
        // outside the try block, so once taken it is held until the function returns, past the
        // renaming and the flush.
        if (!previousLock.tryLock(0))
            throw QSqlError(previousLock.error() == QLockFile::LockFailedError
                                ? QStringLiteral("The previous database is locked by another process: ") + v8FilePath
                                : QStringLiteral("Cannot create the previous database's lock file (a full disk or no "
                                                 "write access): ")
                                      + v8FilePath + QStringLiteral(".lock"));
        if (!removeConversionFiles(conversionFilePath))
            throw QSqlError(QStringLiteral("Cannot remove the unfinished conversion ") + conversionFilePath);
        if (!removeFilesOfGoneDatabase(v9FilePath))
            throw QSqlError(QStringLiteral("Cannot remove the files left beside the missing ") + v9FilePath);
        // Comes after the lock, because it may write to the previous file, and before the
        // read-only connection, which could not do this work.
        rollBackLeftJournal(v8FilePath);
        m_v8Database = openDatabase(v8FilePath, QStringLiteral("QSQLITE_OPEN_READONLY"));
        // One read transaction, so that every table comes from the same state.
        if (!m_v8Database.transaction())
            throw m_v8Database.lastError();
        m_v9Database = openDatabase(conversionFilePath, QString());
        QSqlQuery query(m_v9Database);
        // Must come before BEGIN: SQLite ignores this setting inside a transaction, and it is off
        // by default in a usual build, so the references would go unchecked.
        execOrThrow(&query, QStringLiteral("PRAGMA foreign_keys = ON"));
        // One transaction covers the tables and all their rows. It also saves a disk flush for
        // each insert, which would make a large message table very slow.
        execOrThrow(&query, QStringLiteral("BEGIN TRANSACTION"));
        createTables();
        convertTables();
        execOrThrow(&query, QStringLiteral("COMMIT"));
        // The query still refers to the new database's connection; it has to let go before that
        // connection is removed on the next line.
        query = QSqlQuery();
        // Both files must be closed before the renaming: an open SQLite connection goes on using
        // its journal under the old name, and Windows refuses to rename an open file.
        closeDatabases();
        // Not QFile::rename: where the rename fails, it copies the file under
        // the new name and removes the converted one before the copy is on
        // disk. Nothing else names the current file while the lock is held.
        if (std::rename(QFile::encodeName(conversionFilePath).constData(), QFile::encodeName(v9FilePath).constData())
            != 0) {
            // Saved first, as building the message strings may change errno.
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            throw QSqlError(QStringLiteral("Cannot rename ") + conversionFilePath + QStringLiteral(" to ") + v9FilePath
                            + QStringLiteral(": ") + reason);
        }
        // A name that a power loss may take back is no conversion: the next
        // start converts again from the previous file.
        if (!FileUtil::flushToDisk(dir.absolutePath(), true)) {
            // The file bears its final name by now, so the cleanup in the handler, which knows
            // only the conversion name, would miss it. If it stays, the next start will take it
            // for a finished conversion, hence the extra words in the message.
            const bool isRemoved = QFile::remove(v9FilePath);
            throw QSqlError(QStringLiteral("Cannot flush the renaming of ") + conversionFilePath
                            + QStringLiteral(" to disk")
                            + (isRemoved ? QString() : QStringLiteral("; ") + v9FilePath + QStringLiteral(" stays")));
        }
    } catch (const QSqlError &error) {
        qCritical() << "Database conversion failed:" << error.text();
        // Closing comes before removing: it rolls back the open transaction and releases the
        // files, which Windows would not delete while they are open. The local query is already
        // gone, destroyed when the exception left the try block.
        closeDatabases();
        removeConversionFiles(conversionFilePath);
        return false;
    } catch (...) {
        qCritical() << "Database conversion failed:" << "unspecified error";
        closeDatabases();
        removeConversionFiles(conversionFilePath);
        return false;
    }
    qDebug("Done converting database. (%lld ms)", timer.elapsed());
    return true;
}

// Runs inside the transaction begun by the caller; SQLite rolls back table creation like any other
// write, so a failure leaves no half-made schema behind.
void V8ToV9DatabaseConvertor::createTables()
{
    qDebug() << "  Creating tables...";
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(m_v9Database);
    for (const char *statement : V8ToV9CreateTables)
        execOrThrow(&query, QLatin1String(statement));
    qDebug("  Done creating tables. (%lld ms)", timer.elapsed());
}

void V8ToV9DatabaseConvertor::convertTables()
{
    qDebug() << "  Converting tables...";
    QElapsedTimer timer;
    timer.start();
    for (const V8ToV9Table &table : V8ToV9Tables)
        convertTable(table, m_v8Database, m_v9Database);
    qDebug("  Done converting tables. (%lld ms)", timer.elapsed());
}

// Used before the renaming and again on failure; a second call finds invalid handles and does
// nothing.
void V8ToV9DatabaseConvertor::closeDatabases()
{
    closeDatabase(&m_v8Database);
    closeDatabase(&m_v9Database);
}

// The input is a list of byte arrays, each a serialized list of its own with a 16-bit key at 0 and
// the value at 1. A damaged field costs only that field: it is logged and the rest is still read.
// Input that cannot be read at all gives default properties, so the user is converted without a
// profile instead of stopping the conversion.
UserProperties V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(const QByteArray &serializedProfileFields)
{
    ArgList fields;
    if (!ArgList::fromByteArray(serializedProfileFields, &fields)) {
        qWarning() << "Invalid serialized profile fields data";
        return UserProperties();
    }
    enum ValueKind { String, JulianDay, StringList };
    constexpr int KeyCount = 13;
    // Indexed by the key itself, which starts at 1, so entry 0 is a filler. Key 6 is the day
    // number, keys 10 to 13 are string lists and the others plain strings.
    constexpr ValueKind Kinds[KeyCount + 1] = {String, String, String,     String,     String,     String,    JulianDay,
                                               String, String, String,     StringList, StringList, StringList, StringList};
    QString strings[KeyCount + 1];
    QStringList stringLists[KeyCount + 1];
    // Stands for no date given, and remains so when the field is absent.
    qint64 julianDay = -1;

    for (qint64 index = 0; index < fields.size(); ++index) {
        QByteArray fieldBytes;
        if (!fields.getByteArray(index, &fieldBytes)) {
            qWarning() << "Serialized profile field at" << index << "has incorrect type";
            continue;
        }
        ArgList field;
        if (!ArgList::fromByteArray(fieldBytes, &field)) {
            qWarning() << "Failed to deserialize profile field at" << index;
            continue;
        }
        qint16 key = 0;
        // The range check also guards the arrays below, which are indexed by the key.
        if (!field.getInt16(0, &key) || key < 1 || key > KeyCount) {
            qWarning() << "Invalid type of profile field at" << index;
            continue;
        }
        bool valid = false;
        switch (Kinds[key]) {
        case String:
            valid = field.getString(1, &strings[key]);
            break;
        case JulianDay:
            valid = field.getInt64(1, &julianDay);
            break;
        case StringList:
            valid = field.getStringList(1, &stringLists[key]);
            break;
        }
        if (!valid)
            qWarning() << "Invalid value of profile field at" << index;
    }

    // The range of days a QDate holds.
    constexpr qint64 FirstJulianDay = -784350574879;
    constexpr qint64 LastJulianDay = 784354017364;
    // -1 lies inside the range but is the mark for no date, so it has to be excluded by name;
    // otherwise a user without this field would get a real date far in the past.
    const QDate dateOfBirth = julianDay >= FirstJulianDay && julianDay <= LastJulianDay && julianDay != -1
                                  ? QDate::fromJulianDay(julianDay)
                                  : QDate();
    // The arguments go by position and follow the key numbers, with two exceptions: key 6 arrives
    // as the date, and the place of key 11 gets an empty list because its value is set separately
    // below. Permissions and the last two flags start at their defaults.
    UserProperties properties(strings[1], strings[2], strings[3], strings[4], strings[5], dateOfBirth, strings[7],
                              strings[8], strings[9], stringLists[10], QStringList(), stringLists[12],
                              stringLists[13], GlobalPermissions(), false, false);
    // The old value is a list and the new one a single address: the first entry is kept and the
    // others are dropped.
    properties.setEmailAddress(stringLists[11].isEmpty() ? QString() : stringLists[11].first());
    return properties;
}

// The metadata is one flat list of alternating keys and values. The outputs are changed only by
// items that could be read, so the caller's initial values stand for whatever is absent or
// damaged.
void V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(const QByteArray &serializedMetadata,
                                                                   TextMessageType *textMessageType,
                                                                   TextMessageProperties *textMessageProperties)
{
    ArgList items;
    if (!ArgList::fromByteArray(serializedMetadata, &items)) {
        qWarning() << "Incorrect serialized message metadata data";
        return;
    }
    // Steps over key and value together, even when the key is bad, so one damaged pair does not
    // shift the reading of the next. In the list 1, 2, 5, 42 the pair at 0 sets the type from 2
    // and the pair at 2 makes user 42 the assignee.
    for (qint64 index = 0; index < items.size(); index += 2) {
        qint8 key = 0;
        if (!items.getInt8(index, &key) || key < 1 || key > 6) {
            qWarning() << "Incorrect metadata type at" << index;
            continue;
        }
        const qint64 valueIndex = index + 1;
        bool valid = false;
        switch (key) {
        case 1: {
            qint16 type = 0;
            valid = items.getInt16(valueIndex, &type);
            if (valid)
                *textMessageType = TextMessageType::fromInt(type);
            break;
        }
        case 2: {
            QByteArray bytes;
            valid = items.getByteArray(valueIndex, &bytes);
            if (valid) {
                const DateTimeDuration dateTimeDuration = DateTimeDuration::fromByteArray(bytes);
                // A null duration is left unset without a warning, since its bytes had the right
                // type.
                if (!dateTimeDuration.isNull())
                    textMessageProperties->setDateTimeDuration(dateTimeDuration);
            }
            break;
        }
        // Both values are stored as 8-bit integers and share the reading; the key then decides
        // between status (3) and type (4).
        case 3:
        case 4: {
            qint8 value = 0;
            valid = items.getInt8(valueIndex, &value);
            if (valid && key == 3)
                textMessageProperties->setIssueStatus(IssueStatus::fromInt(value));
            else if (valid)
                textMessageProperties->setIssueType(IssueType::fromInt(value));
            break;
        }
        case 5: {
            qint64 assignee = 0;
            valid = items.getInt64(valueIndex, &assignee);
            // The old format has one assignee, the new one a set, so the value becomes a set of
            // one.
            if (valid)
                textMessageProperties->setIssueAssignees(FlatSet<qint64>{assignee});
            break;
        }
        case 6: {
            QByteArray bytes;
            valid = items.getByteArray(valueIndex, &bytes);
            if (valid)
                processSerializedTextMessageMetadataProperties(bytes, textMessageProperties);
            break;
        }
        }
        if (!valid)
            qWarning() << "Incorrect metadata value type at" << valueIndex;
    }
}

// Reads the list nested under metadata key 6. It has the same alternating layout, but its keys are
// 16 bits wide and its values are byte arrays that are decoded according to the key.
void V8ToV9DatabaseConvertor::processSerializedTextMessageMetadataProperties(
    const QByteArray &serializedProperties, TextMessageProperties *textMessageProperties)
{
    ArgList items;
    if (!ArgList::fromByteArray(serializedProperties, &items)) {
        qWarning() << "Incorrect metadata properties data";
        return;
    }
    for (qint64 index = 0; index < items.size(); index += 2) {
        qint16 key = 0;
        // Key 3 passes without a warning, but its value is not carried over; keys outside 1 to 3
        // are logged and skipped.
        if (!items.getInt16(index, &key) || key < 1 || key > 3) {
            qWarning() << "Incorrect property key type at" << index;
            continue;
        }
        QByteArray bytes;
        if (!items.getByteArray(index + 1, &bytes)) {
            qWarning() << "Incorrect property data type at" << index;
            continue;
        }
        if (key == 1) {
            // The conversion below reads eight bytes from the start, so a shorter array would be
            // read past its end. The lowest byte comes first whatever the machine: E8 03 followed
            // by six zero bytes gives 1000.
            if (bytes.size() < qsizetype(sizeof(qint64)))
                qWarning() << "Failed to read last edited timestamp";
            else
                textMessageProperties->setLastEditedUtcMillis(qFromLittleEndian<qint64>(bytes.constData()));
        } else if (key == 2) {
            const TextMessageReadTimestamps readTimestamps = TextMessageReadTimestamps::fromByteArray(bytes);
            if (!readTimestamps.isEmpty()) {
                // The object is rebuilt with the new read timestamps and all other constructor
                // values taken from the old one. Items may come in any order, so a value left out
                // here would lose what an earlier item had set. The new object is complete before
                // it is assigned over the one that p refers to.
                const TextMessageProperties &p = *textMessageProperties;
                *textMessageProperties = TextMessageProperties(
                    p.priority(), p.lastEditedUtcMillis(), readTimestamps, p.issueType(), p.issueStatus(),
                    p.issueAssignees(), p.dateTimeDuration(), p.repliedToTextMessageId(),
                    p.textMessageUserReactions());
            }
        }
    }
}
