#pragma once

#include "User.h"
#include "UserSet.h"

// The rows of table USER.
class UserDao
{
public:
    virtual ~UserDao() = default;

    // The next id from the user counter, never handed out twice.
    virtual qint64 nextUserId() = 0;
    // Writes the whole row under the user's id. A name held by another user
    // is refused (DataLayerException), never taken over.
    virtual void insertOrReplaceUser(const User &user) = 0;
    virtual void deleteUserByUserId(qint64 userId) = 0;
    // The null User when no row matches.
    virtual User selectUserByUserId(qint64 userId) = 0;
    // Exact, case-sensitive match; the null User when no row matches.
    virtual User selectUserByUserName(const QString &userName) = 0;
    // The users whose names equal userName but for letter case (as
    // QString::toCaseFolded makes them equal), in id order; the table may
    // hold names that differ in case alone.
    virtual UserSet selectUsersByUserNameIgnoringCase(const QString &userName) = 0;
    virtual UserSet selectAllUsers() = 0;
    virtual UserSet selectUsersByIsAdmin(bool isAdmin) = 0;
};
