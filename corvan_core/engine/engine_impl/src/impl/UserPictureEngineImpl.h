#pragma once

#include "EngineEvent.h"
#include "UserPictureEngine.h"

#include <QHash>

class Engine;
class Storage;

namespace engine_impl {

// Keeps every thumbnail it made (empty ones too) until that user's picture
// is written or deleted. Pictures are decoded at thumbnail size under a
// pixel bound: bytes that are no image, or that declare an image over the
// bound, give an empty thumbnail.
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
    QHash<qint64, QByteArray> m_thumbnailsByUserId;
};

} // namespace engine_impl
