#pragma once

#include "EngineImpl.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// An engine on an SQLite file in a temporary folder; open() after close()
// starts the engine again on the same file, as a restarted program would.
// A test that looks into the engine's work makes its own engine on the file.
struct ServerTestEngine
{
    using Factory = std::function<std::unique_ptr<engine_impl::EngineImpl>(const QString &databaseFilePathName)>;

    QTemporaryDir folder{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm/corvan-server-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/corvan-server-XXXXXX")};
    Factory factory;
    std::unique_ptr<engine_impl::EngineImpl> engine;

    explicit ServerTestEngine(Factory engineFactory = {})
        : factory(std::move(engineFactory))
    {
        open();
    }

    void open()
    {
        const QString filePathName = folder.filePath(QStringLiteral("corvan.db"));
        engine = factory ? factory(filePathName)
                         : std::make_unique<engine_impl::EngineImpl>(
                               storage_cache_impl::StorageCacheImpl::create(new StorageImpl(filePathName), nullptr),
                               nullptr);
    }
    void close() { engine.reset(); }
    Engine *get() const { return engine.get(); }
};
