#pragma once

#include "FlatSet.h"
#include "User.h"
#include "UserSet.h"

#include <QList>
#include <QObject>
#include <QString>

// The only way to read and change users. Deleting a user removes what hangs
// on him first, each step announced by the engine that takes it.
class UserEngine : public QObject
{
public:
    explicit UserEngine(QObject *parent) : QObject(parent) {}

    virtual qint64 nextUserId() = 0;
    // Refused when the id is taken, or when another user holds the name in
    // any letter case.
    virtual void createUser(const User &user) = 0;
    // Refused when the user is missing, or when another user holds the new
    // name in any letter case; a name kept as it is passes, also where a
    // database of an older release holds it in two spellings. A status of
    // DeletionInProgress deletes the user a second later, unless his status
    // has changed by then.
    virtual void updateUser(const User &user) = 0;
    virtual void deleteUserByUserId(qint64 userId) = 0;
    virtual UserSet allUsers() = 0;
    virtual User findUserByUserId(qint64 userId) = 0;
    // Exact, case-sensitive.
    virtual User findUserByUserName(const QString &userName) = 0;
    // The user of that name in any letter case: the exact spelling first,
    // else the lowest id of those that differ in case alone.
    virtual User findUserByUserNameIgnoringCase(const QString &userName) = 0;
    // Whether a user other than the one given (-1 for none) holds the name
    // in any letter case.
    virtual bool isUserNameTaken(const QString &userName, qint64 exceptUserId) = 0;
    // The lowest-id user whose first e-mail address matches, letter case aside.
    virtual User findUserByEmailAddress(const QString &emailAddress) = 0;
    // Ids without a user are skipped.
    virtual UserSet usersByUserIds(const QList<qint64> &userIds) = 0;
    virtual UserSet usersByRoomId(qint64 roomId) = 0;
    virtual FlatSet<qint64> userIdsByRoomId(qint64 roomId) = 0;
    // The administrators, everybody who shares a room with the user, and
    // the members of the rooms he wrote in.
    virtual FlatSet<qint64> relatedUserIdsByUserId(qint64 userId) = 0;
};
