#pragma once

#include "Storage.h"

// A storage that keeps its tables in memory in front of the SQL storage.
class StorageCache : public Storage
{
    Q_OBJECT

public:
    using Storage::Storage;

    // Everything it holds, for diagnostics.
    virtual QString toString() const = 0;
};
