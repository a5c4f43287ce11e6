#pragma once

#include "FlatSet.h"
#include "UserPicture.h"
#include "UserPictureProperties.h"
#include "UserPictureThumbnailSource.h"

#include <QByteArray>
#include <QObject>

// The one picture a user may have, and its small JPEG thumbnail.
class UserPictureEngine : public QObject
{
public:
    explicit UserPictureEngine(QObject *parent) : QObject(parent) {}

    // Written whole, with the caller's times; refused for a missing user.
    virtual void createOrUpdateUserPicture(const UserPicture &userPicture) = 0;
    // Keeps the created time of a stored picture; now for both otherwise.
    virtual void createOrUpdateUserPicture(qint64 userId, const QByteArray &imageData,
                                           const UserPictureProperties &properties) = 0;
    // Announced also when there was no picture.
    virtual void deleteUserPictureByUserId(qint64 userId) = 0;
    virtual UserPicture findUserPictureByUserId(qint64 userId) = 0;
    // 64 x 64 JPEG, empty when the user has no decodable picture. One not
    // kept yet is made on the calling thread: a request's handler takes the
    // source instead and makes it on the thread pool.
    virtual QByteArray userPictureThumbnail(qint64 userId) = 0;
    // SHA-1 over the (user id, last-modified) pairs of those users' pictures.
    virtual QByteArray userPictureIdToLastModifiedMapByUserIds(const FlatSet<qint64> &userIds) = 0;
    // -1 when the user has no picture.
    virtual qint64 userPictureLastModifiedByUserId(qint64 userId) = 0;
    virtual qint64 userPictureCount() = 0;
    // The thumbnail kept, or the picture to make it of. A user that does not
    // exist has an empty one, kept nowhere.
    virtual UserPictureThumbnailSource userPictureThumbnailSource(qint64 userId) = 0;
    // Keeps a thumbnail made of the source, unless the user's picture has
    // been written or deleted since the source was taken.
    virtual void keepUserPictureThumbnail(const UserPictureThumbnailSource &source, const QByteArray &thumbnail) = 0;
};
