#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// Databases of the previous format made by the sqlite3 program from the SQL
// files of tests/previous_format/, and the rows of a converted database
// read back by it as text.
namespace previous_format_database {

inline QString fixturePath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/previous_format/") + name;
}

inline QByteArray fixture(const QString &name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the SQL text on the database file and stops at the first error;
// false, with the program's error output in *output, when one occurred.
inline bool runSqlite3(const QString &databasePath, const QByteArray &sql, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")),
                  {QStringLiteral("-bail"), databasePath});
    if (!process.waitForStarted())
        return false;
    process.write(sql);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000))
        return false;
    if (output)
        *output = process.readAllStandardOutput() + process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The schema and the rows of the fixture, then the extra SQL.
inline bool makeDatabase(const QString &databasePath, const QByteArray &extraSql = {})
{
    return runSqlite3(databasePath, fixture(QStringLiteral("schema.sql")) + fixture(QStringLiteral("rows.sql"))
                                        + extraSql);
}

// A large database: the fixture's users and rooms and the given number of
// messages, spread over the rooms.
inline bool makeLargeDatabase(const QString &databasePath, int messageCount)
{
    return makeDatabase(databasePath,
                        QByteArrayLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < ")
                            + QByteArray::number(99 + messageCount)
                            + QByteArrayLiteral(") INSERT INTO TEXT_MESSAGE SELECT i, 1 + i % 3, 1 + i % 2, 0, 1, "
                                                "CAST('message number ' || i AS BLOB), 3, NULL, i, i FROM n;"));
}

inline const QStringList &currentTables()
{
    static const QStringList tables{
        QStringLiteral("ID_COUNTER"),   QStringLiteral("ROOM"),
        QStringLiteral("USER"),         QStringLiteral("USER_TO_ROOM_RELATION"),
        QStringLiteral("USER_PICTURE"), QStringLiteral("TEXT_MESSAGE"),
        QStringLiteral("ATTACHMENT"),   QStringLiteral("ATTACHMENT_DOWNLOAD_TASK"),
        QStringLiteral("ATTACHMENT_UPLOAD_TASK"), QStringLiteral("LOCAL_DATA_ITEM"),
        QStringLiteral("SERVER_PROPERTY")};
    return tables;
}

// Every row of the current-format tables as SQL literals, table by table.
inline QString rowsText(const QString &databasePath)
{
    QByteArray sql = ".mode quote\n";
    for (const QString &table : currentTables())
        sql += "SELECT '== " + table.toLatin1() + "';\nSELECT * FROM " + table.toLatin1() + " ORDER BY 1, 2;\n";
    QByteArray output;
    if (!runSqlite3(databasePath, sql, &output))
        return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(output);
    return QString::fromUtf8(output);
}

// The result of one SQL query, as sqlite3 prints it.
inline QString queryText(const QString &databasePath, const QByteArray &sql)
{
    QByteArray output;
    runSqlite3(databasePath, sql, &output);
    return QString::fromUtf8(output).trimmed();
}

} // namespace previous_format_database
