/*
 * Declares the SQLite implementation of UserPictureDao, with one static helper that builds a
 * picture from a table row.
 */
#pragma once

#include "UserPictureDao.h"

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

class UserPictureDaoImpl : public UserPictureDao
{
public:
    explicit UserPictureDaoImpl(DaoContext *daoContext);

    void insertOrReplaceUserPicture(const UserPicture &userPicture) override;
    void deleteUserPictureByUserId(qint64 userId) override;
    UserPicture selectUserPictureByUserId(qint64 userId) override;
    QByteArray selectLastModifiedByUserIds(const FlatSet<qint64> &userIds) override;
    qint64 selectLastModifiedByUserId(qint64 userId) override;
    // Gives -1 for a user without a picture, as selectLastModifiedByUserId does.
    qint64 selectCreatedUtcMillisByUserId(qint64 userId) override;
    qint64 countUserPictures() override;

private:
    static UserPicture fromRow(SQLiteStatementWrapper *cursor);

    // Not owned: the context must outlive this object.
    DaoContext *m_daoContext;
};

} // namespace storage_impl
