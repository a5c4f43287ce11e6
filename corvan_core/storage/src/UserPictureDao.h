#pragma once

#include "FlatSet.h"
#include "UserPicture.h"

#include <QByteArray>

// The rows of table USER_PICTURE: one picture per user at most.
class UserPictureDao
{
public:
    virtual ~UserPictureDao() = default;

    virtual void insertOrReplaceUserPicture(const UserPicture &userPicture) = 0;
    virtual void deleteUserPictureByUserId(qint64 userId) = 0;
    // The null UserPicture when the user has none.
    virtual UserPicture selectUserPictureByUserId(qint64 userId) = 0;
    // SHA-1 (20 bytes) over (user id, last modified) of the pictures of these
    // users, ascending by user id, each value 8 bytes little-endian.
    virtual QByteArray selectLastModifiedByUserIds(const FlatSet<qint64> &userIds) = 0;
    // -1 when the user has no picture.
    virtual qint64 selectLastModifiedByUserId(qint64 userId) = 0;
    // -1 when the user has no picture; the blob is not read.
    virtual qint64 selectCreatedUtcMillisByUserId(qint64 userId) = 0;
    virtual qint64 countUserPictures() = 0;
};
