/*
 * Hands the stored session snapshots out and takes them back, going straight to the snapshot table
 * without a cache. A take reads the whole table and empties it, a replace swaps in a whole list,
 * and single rows can be added or removed in between. Both ways of inserting look the user up
 * first and silently drop a snapshot whose user does not exist.
 */
#include "UserSessionSnapshotEngineImpl.h"

#include "Engine.h"
#include "Storage.h"
#include "UserDao.h"
#include "UserSessionSnapshotDao.h"

#include <QHash>

namespace engine_impl {

UserSessionSnapshotEngineImpl::UserSessionSnapshotEngineImpl(Storage *storage, Engine *engine)
    : UserSessionSnapshotEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

QList<UserSessionSnapshot> UserSessionSnapshotEngineImpl::takeAllUserSessionSnapshots()
{
    UserSessionSnapshotDao *dao = m_storage->userSessionSnapshotDao();
    // Read before the table is emptied; a second take finds nothing unless snapshots were written
    // in between.
    const QList<UserSessionSnapshot> snapshots = dao->selectAllUserSessionSnapshots();
    dao->deleteAllUserSessionSnapshots();
    return snapshots;
}

void UserSessionSnapshotEngineImpl::replaceAllUserSessionSnapshots(const QList<UserSessionSnapshot> &userSessionSnapshots)
{
    UserSessionSnapshotDao *dao = m_storage->userSessionSnapshotDao();
    // The old rows go first, so an empty list simply clears the table.
    dao->deleteAllUserSessionSnapshots();
    // Nothing below changes the users, so one read serves every snapshot.
    const FlatSet<qint64> userIds = m_storage->userDao()->selectAllUsers().userIds();
    // A session id listed twice keeps its last snapshot: the table holds one
    // row per id and a second insert would fail half-way through the list.
    QHash<QByteArray, qsizetype> lastIndexBySessionId;
    for (qsizetype i = 0; i < userSessionSnapshots.size(); ++i)
        lastIndexBySessionId.insert(userSessionSnapshots.at(i).userSessionId(), i);
    for (qsizetype i = 0; i < userSessionSnapshots.size(); ++i) {
        const UserSessionSnapshot &snapshot = userSessionSnapshots.at(i);
        // With session ids A, B, A the map holds A at 2 and B at 1: index 0 is skipped, 1 and 2
        // are inserted. If the last A names an unknown user, the earlier A does not take its
        // place.
        if (lastIndexBySessionId.value(snapshot.userSessionId()) == i && userIds.contains(snapshot.userId()))
            dao->insertUserSessionSnapshot(snapshot);
    }
}

void UserSessionSnapshotEngineImpl::addUserSessionSnapshot(const UserSessionSnapshot &userSessionSnapshot)
{
    UserSessionSnapshotDao *dao = m_storage->userSessionSnapshotDao();
    // The old row of this session id makes room for the new one, and is gone even when the user is
    // unknown and nothing is inserted.
    dao->deleteUserSessionSnapshotByUserSessionId(userSessionSnapshot.userSessionId());
    if (!m_storage->userDao()->selectUserByUserId(userSessionSnapshot.userId()).isNull())
        dao->insertUserSessionSnapshot(userSessionSnapshot);
}

void UserSessionSnapshotEngineImpl::deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId)
{
    m_storage->userSessionSnapshotDao()->deleteUserSessionSnapshotByUserSessionId(userSessionId);
}

} // namespace engine_impl
