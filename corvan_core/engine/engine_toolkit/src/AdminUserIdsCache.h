#pragma once

#include "FlatSet.h"

#include <QObject>

#include <optional>

class Engine;
class EngineEvent;

// The ids of the users whose administrator flag is set, whatever their
// status, read once and kept until a user is created, changes that flag or
// is deleted, a write is reported lost, or changes went unannounced while
// the engine's events were muted: presence changes and server
// settings go to the administrators often, and reading every user each time
// does not scale. Created before anything that reads it subscribes to the
// engine, so it is dropped before they hear of the change.
class AdminUserIdsCache : public QObject
{
    Q_OBJECT

public:
    AdminUserIdsCache(Engine *engine, QObject *parent);

    // A copy (shared, cheap): the cache may be dropped while the caller holds it.
    FlatSet<qint64> adminUserIds();
    // The next read reads the users again.
    void drop() { m_adminUserIds.reset(); }

private:
    void onEngineEvent(const EngineEvent &event);

    Engine *const m_engine;
    std::optional<FlatSet<qint64>> m_adminUserIds;
};
