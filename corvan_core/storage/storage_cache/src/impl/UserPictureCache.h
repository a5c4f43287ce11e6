#pragma once

#include "UserPictureDao.h"

namespace storage_cache_impl {

// Pictures are large blobs read seldom: nothing is kept, every operation
// goes to the table.
class UserPictureCache : public UserPictureDao
{
public:
    explicit UserPictureCache(UserPictureDao *dao);

    void insertOrReplaceUserPicture(const UserPicture &userPicture) override;
    void deleteUserPictureByUserId(qint64 userId) override;
    UserPicture selectUserPictureByUserId(qint64 userId) override;
    QByteArray selectLastModifiedByUserIds(const FlatSet<qint64> &userIds) override;
    qint64 selectLastModifiedByUserId(qint64 userId) override;
    qint64 selectCreatedUtcMillisByUserId(qint64 userId) override;
    qint64 countUserPictures() override;

    void clear() {}
    QString toString() const;

private:
    UserPictureDao *m_dao;
};

} // namespace storage_cache_impl
