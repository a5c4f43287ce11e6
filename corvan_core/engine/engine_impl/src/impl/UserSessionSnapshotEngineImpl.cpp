#include "UserSessionSnapshotEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

UserSessionSnapshotEngineImpl::UserSessionSnapshotEngineImpl(Storage *storage, Engine *engine)
    : UserSessionSnapshotEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

QList<UserSessionSnapshot> UserSessionSnapshotEngineImpl::takeAllUserSessionSnapshots()
{
    qCritical() << "Not implemented yet";
    return QList<UserSessionSnapshot>();
}

void UserSessionSnapshotEngineImpl::replaceAllUserSessionSnapshots(const QList<UserSessionSnapshot> &)
{
    qCritical() << "Not implemented yet";
}

void UserSessionSnapshotEngineImpl::addUserSessionSnapshot(const UserSessionSnapshot &)
{
    qCritical() << "Not implemented yet";
}

void UserSessionSnapshotEngineImpl::deleteUserSessionSnapshotByUserSessionId(const QByteArray &)
{
    qCritical() << "Not implemented yet";
}

} // namespace engine_impl
