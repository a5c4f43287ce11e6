#pragma once

#include "EngineEvent.h"
#include "UserEngine.h"

#include <QElapsedTimer>
#include <QHash>

class Engine;
class Storage;

namespace engine_impl {

// Deleting a user also deletes his saved sessions (straight in their table,
// unannounced) just before the user row, which they refer to.
class UserEngineImpl : public UserEngine
{
    Q_OBJECT

public:
    UserEngineImpl(Storage *storage, Engine *engine);

    qint64 nextUserId() override;
    void createUser(const User &user) override;
    void updateUser(const User &user) override;
    void deleteUserByUserId(qint64 userId) override;
    UserSet allUsers() override;
    User findUserByUserId(qint64 userId) override;
    User findUserByUserName(const QString &userName) override;
    User findUserByUserNameIgnoringCase(const QString &userName) override;
    bool isUserNameTaken(const QString &userName, qint64 exceptUserId) override;
    User findUserByEmailAddress(const QString &emailAddress) override;
    UserSet usersByUserIds(const QList<qint64> &userIds) override;
    UserSet usersByRoomId(qint64 roomId) override;
    FlatSet<qint64> userIdsByRoomId(qint64 roomId) override;
    FlatSet<qint64> relatedUserIdsByUserId(qint64 userId) override;

signals:
    void engineEvent(const EngineEvent &event);

private:
    // Deletes the user a second later, if he is still marked for deletion then;
    // a user found marked at start goes the same way.
    void scheduleDeletion(qint64 userId);
    // Every user stored as marked whose deletion is not scheduled already.
    void scheduleMarkedDeletions();
    // Other users' replies to his messages, each with its own cascade and events.
    void deleteOtherUsersRepliesByUserId(qint64 userId, const FlatSet<qint64> &privateRoomIds);
    void deleteUserSessionSnapshotsByUserId(qint64 userId);
    // Whether a user other than userId holds the name; logs the refusal.
    bool isUserNameHeldByAnotherUser(const QString &userName, qint64 userId, bool isCaseIgnored);

    Storage *m_storage;
    Engine *m_engine;
    // Deletions scheduled and not yet run, by user.
    QHash<qint64, int> m_scheduledDeletionCounts;
    // A write was reported lost since the last one stored.
    bool m_isWriteLost = false;
    // The deletions lost with their turns are tried again, at most once in
    // the interval.
    static constexpr qint64 RetryIntervalInMillis = 60000;
    bool m_isRetryPending = false;
    QElapsedTimer m_sinceLastRetry;
};

} // namespace engine_impl
