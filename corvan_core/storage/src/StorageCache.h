#pragma once

#include "Storage.h"

#include <QStringList>

// A storage that keeps its tables in memory in front of the SQL storage.
class StorageCache : public Storage
{
    Q_OBJECT

public:
    using Storage::Storage;

    // Everything it holds, for diagnostics.
    virtual QString toString() const = 0;
    // What it holds against a fresh read of the tables: one line per read
    // whose answers differ, none when they agree.
    virtual QStringList findInconsistencies() = 0;
};
