#include "UserPictureEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

UserPictureEngineImpl::UserPictureEngineImpl(Storage *storage, Engine *engine)
    : UserPictureEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void UserPictureEngineImpl::createOrUpdateUserPicture(const UserPicture &)
{
    qCritical() << "Not implemented yet";
}

void UserPictureEngineImpl::createOrUpdateUserPicture(qint64, const QByteArray &, const UserPictureProperties &)
{
    qCritical() << "Not implemented yet";
}

void UserPictureEngineImpl::deleteUserPictureByUserId(qint64)
{
    qCritical() << "Not implemented yet";
}

UserPicture UserPictureEngineImpl::findUserPictureByUserId(qint64)
{
    qCritical() << "Not implemented yet";
    return UserPicture();
}

QByteArray UserPictureEngineImpl::userPictureThumbnail(qint64)
{
    qCritical() << "Not implemented yet";
    return QByteArray();
}

QByteArray UserPictureEngineImpl::userPictureIdToLastModifiedMapByUserIds(const FlatSet<qint64> &)
{
    qCritical() << "Not implemented yet";
    return QByteArray();
}

qint64 UserPictureEngineImpl::userPictureLastModifiedByUserId(qint64)
{
    qCritical() << "Not implemented yet";
    return 0;
}

qint64 UserPictureEngineImpl::userPictureCount()
{
    qCritical() << "Not implemented yet";
    return 0;
}

} // namespace engine_impl
