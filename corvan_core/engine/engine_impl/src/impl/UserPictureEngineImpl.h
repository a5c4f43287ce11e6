#pragma once

#include "EngineEvent.h"
#include "UserPictureEngine.h"

#include <QHash>

class Engine;
class Storage;

namespace engine_impl {

// Keeps every thumbnail it made (empty ones too) until that user's picture
// is written or deleted. Pictures are decoded at thumbnail size under a
// pixel bound: bytes that are no image, that declare an image over the
// bound, or whose compressed metadata inflates past its own bound, give an
// empty thumbnail. A thumbnail made elsewhere is kept only
// when it was made of the user's current picture: each picture given out
// to be made gets a version, which its next write or deletion forgets.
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
    UserPictureThumbnailSource userPictureThumbnailSource(qint64 userId) override;
    void keepUserPictureThumbnail(const UserPictureThumbnailSource &source, const QByteArray &thumbnail) override;

    // Also those being made elsewhere, which are then not kept.
    void forgetAllThumbnails();

signals:
    void engineEvent(const EngineEvent &event);

private:
    void forgetThumbnail(qint64 userId);

    Storage *m_storage;
    Engine *m_engine;
    QHash<qint64, QByteArray> m_thumbnailsByUserId;
    // Of the pictures given out to be made and not kept yet.
    QHash<qint64, quint64> m_pictureVersionsByUserId;
    quint64 m_lastPictureVersion = 0;
};

} // namespace engine_impl
