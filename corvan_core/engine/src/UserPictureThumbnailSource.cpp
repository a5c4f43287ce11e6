/*
 * Keeps one byte field that holds either a finished thumbnail or the picture it is to be made of;
 * the maker pointer, null in the first case, tells make() which.
 */
#include "UserPictureThumbnailSource.h"

UserPictureThumbnailSource::UserPictureThumbnailSource(qint64 userId, const QByteArray &thumbnail)
    : m_userId(userId)
    , m_bytes(thumbnail)
{
}

UserPictureThumbnailSource::UserPictureThumbnailSource(qint64 userId, const QByteArray &imageData,
                                                       quint64 pictureVersion, Maker maker)
    : m_userId(userId)
    , m_bytes(imageData)
    , m_pictureVersion(pictureVersion)
    , m_maker(maker)
{
}

QByteArray UserPictureThumbnailSource::make() const
{
    return m_maker ? m_maker(m_bytes) : m_bytes;
}
