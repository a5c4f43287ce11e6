/*
 * Declares the engine for the stored session snapshots. It holds no snapshot itself, so after a
 * take the returned list is all that is left of them.
 */
#pragma once

#include "EngineEvent.h"
#include "UserSessionSnapshotEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Reads and writes the snapshot table directly; emits nothing, logs nothing.
class UserSessionSnapshotEngineImpl : public UserSessionSnapshotEngine
{
    Q_OBJECT

public:
    UserSessionSnapshotEngineImpl(Storage *storage, Engine *engine);

    QList<UserSessionSnapshot> takeAllUserSessionSnapshots() override;
    // The list becomes the whole content of the table; rows it does not name are lost.
    void replaceAllUserSessionSnapshots(const QList<UserSessionSnapshot> &userSessionSnapshots) override;
    // Replaces a row with the same session id.
    void addUserSessionSnapshot(const UserSessionSnapshot &userSessionSnapshot) override;
    void deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId) override;

signals:
    void engineEvent(const EngineEvent &event);

private:
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
