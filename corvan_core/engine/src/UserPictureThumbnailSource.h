#pragma once

#include <QByteArray>

// A user's thumbnail as the picture engine gives it out on the main thread:
// made already, or to be made of the picture's bytes on any thread and then
// handed back to the engine, which keeps it only while the picture is the
// one it was made of.
class UserPictureThumbnailSource
{
public:
    // Decodes, scales and encodes; reads nothing but its argument.
    using Maker = QByteArray (*)(const QByteArray &imageData);

    // Made already; empty for a user without a (decodable) picture.
    UserPictureThumbnailSource(qint64 userId, const QByteArray &thumbnail);
    // To be made of the bytes of the picture of that version.
    UserPictureThumbnailSource(qint64 userId, const QByteArray &imageData, quint64 pictureVersion, Maker maker);

    qint64 userId() const { return m_userId; }
    bool isMade() const { return m_maker == nullptr; }
    // Empty while the thumbnail is still to be made.
    QByteArray thumbnail() const { return isMade() ? m_bytes : QByteArray(); }
    // Empty once the thumbnail is made.
    QByteArray imageData() const { return isMade() ? QByteArray() : m_bytes; }
    quint64 pictureVersion() const { return m_pictureVersion; }

    // Any thread: the thumbnail, made now unless it was made already.
    QByteArray make() const;

private:
    qint64 m_userId;
    // The thumbnail once made, the picture's bytes before.
    QByteArray m_bytes;
    quint64 m_pictureVersion = 0;
    Maker m_maker = nullptr;
};
