#pragma once

#include "DataLayerException.h"
#include "SQLiteDatabase.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// What a raised DataLayerException says: the where text split into the
// operation's label and its line, and the what text.
struct KitFailure
{
    QString label;
    int line = 0;
    QString what;
};

// Runs the call; the failure it raised, or nothing when it returned.
template<typename Call>
std::optional<KitFailure> failureOf(Call call)
{
    try {
        call();
    } catch (const DataLayerException &exception) {
        const QString where = exception.where();
        const qsizetype colon = where.lastIndexOf(QLatin1Char(':'));
        bool isNumber = false;
        const int line = where.mid(colon + 1).toInt(&isNumber);
        if (colon < 0 || !isNumber)
            return KitFailure{where, -1, QString::fromUtf8(exception.what())};
        return KitFailure{where.left(colon), line, QString::fromUtf8(exception.what())};
    }
    return std::nullopt;
}

// A fresh database file in a folder of its own, removed with the fixture.
struct ScratchDatabase
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("scratch.db"));
    std::unique_ptr<SQLiteDatabase> database = std::make_unique<SQLiteDatabase>(path);
};
