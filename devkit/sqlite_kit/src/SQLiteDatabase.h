#pragma once

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// One open connection to one database file, from construction to destruction.
// Every failure raises DataLayerException.
class SQLiteDatabase
{
public:
    // Opens (and creates when missing) the file for reading and writing.
    explicit SQLiteDatabase(const QString &databaseFilePath);
    // Closes the connection; a failure to close is logged, never raised.
    ~SQLiteDatabase();

    SQLiteDatabase(const SQLiteDatabase &) = delete;
    SQLiteDatabase &operator=(const SQLiteDatabase &) = delete;

    // Runs the whole text (one or more statements); rows are dropped.
    void exec(const QString &sql);
    // Prepares the first statement of the text for long, repeated use; the
    // caller owns the result and finalizes it.
    sqlite3_stmt *prepareStmt(const QString &sql);
    // False while a transaction is open, including one that a failed COMMIT left open.
    bool isAutocommit() const;

private:
    QString m_databaseFilePath;
    sqlite3 *m_sqliteConnection = nullptr;
};
