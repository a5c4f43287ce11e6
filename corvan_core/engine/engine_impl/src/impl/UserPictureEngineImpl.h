#pragma once

#include "EngineEvent.h"
#include "UserPictureEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Every operation logs "Not implemented yet" and answers null or empty until its body arrives.
class UserPictureEngineImpl : public UserPictureEngine
{
    Q_OBJECT

public:
    UserPictureEngineImpl(Storage *storage, Engine *engine);

    void createOrUpdateUserPicture(const UserPicture &userPicture) override;
    void createOrUpdateUserPicture(qint64 userId, const QByteArray &imageData,
                                   const UserPictureProperties &properties) override;
    void deleteUserPictureByUserId(qint64 userId) override;
    UserPicture findUserPictureByUserId(qint64 userId) override;
    QByteArray userPictureThumbnail(qint64 userId) override;
    QByteArray userPictureIdToLastModifiedMapByUserIds(const FlatSet<qint64> &userIds) override;
    qint64 userPictureLastModifiedByUserId(qint64 userId) override;
    qint64 userPictureCount() override;

signals:
    void engineEvent(const EngineEvent &event);

private:
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
