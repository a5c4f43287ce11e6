#pragma once

#include "EngineImpl.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

// An engine on an SQLite file in a temporary folder; open() after close()
// starts the engine again on the same file, as a restarted program would.
struct ServerTestEngine
{
    QTemporaryDir folder{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm/corvan-server-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/corvan-server-XXXXXX")};
    std::unique_ptr<engine_impl::EngineImpl> engine;

    ServerTestEngine() { open(); }

    void open()
    {
        engine = std::make_unique<engine_impl::EngineImpl>(
            storage_cache_impl::StorageCacheImpl::create(
                new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))), nullptr),
            nullptr);
    }
    void close() { engine.reset(); }
    Engine *get() const { return engine.get(); }
};
