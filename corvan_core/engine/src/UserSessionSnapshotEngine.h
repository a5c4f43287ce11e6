#pragma once

#include "UserSessionSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QObject>

// Saved user sessions that survive a restart. Announces nothing.
class UserSessionSnapshotEngine : public QObject
{
public:
    explicit UserSessionSnapshotEngine(QObject *parent) : QObject(parent) {}

    // Returns every stored snapshot and deletes them all.
    virtual QList<UserSessionSnapshot> takeAllUserSessionSnapshots() = 0;
    // Snapshots of users that no longer exist are dropped.
    virtual void replaceAllUserSessionSnapshots(const QList<UserSessionSnapshot> &userSessionSnapshots) = 0;
    virtual void addUserSessionSnapshot(const UserSessionSnapshot &userSessionSnapshot) = 0;
    // A missing id is no error.
    virtual void deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId) = 0;
};
