#pragma once

#include "DataLayerException.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "StorageImpl.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A storage on a fresh database file in a folder of its own.
struct StorageFixture
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("corvan.db"));
    std::unique_ptr<StorageImpl> storage = std::make_unique<StorageImpl>(path);
};

// The first column of every row of a query (join columns in the SQL with
// || '|' ||), read on a connection of its own: it sees only what the
// storage has committed.
inline QStringList committedRows(const QString &path, const QString &sql)
{
    SQLiteDatabase database(path);
    SQLiteStatementWrapper cursor(sql, &database);
    QStringList rows;
    while (cursor.nextRow())
        rows.append(cursor.columnString());
    return rows;
}

// The what text of the DataLayerException the call raised, or nothing.
template<typename Call>
std::optional<QString> raisedWhat(Call call)
{
    try {
        call();
    } catch (const DataLayerException &exception) {
        return QString::fromUtf8(exception.what());
    }
    return std::nullopt;
}
