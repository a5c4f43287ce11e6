/*
 * Stores a user picture as a record of five items and restores it. Both methods depend on the same
 * item order. A null picture becomes empty bytes, which the reader turns back into a null picture.
 */
#include "UserPictureSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDebug>

namespace client_server_protocol_impl {

QByteArray UserPictureSerializer::toByteArray(const UserPicture &userPicture)
{
    if (userPicture.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(userPicture.userId());
    args.appendByteArray(userPicture.imageData());
    // The properties go in as a blob of their own, so their inner layout can change without moving
    // the items after them.
    args.appendByteArray(userPicture.properties().toByteArray());
    args.appendInt64(userPicture.createdUtcMillis());
    args.appendInt64(userPicture.lastModifiedUtcMillis());
    return args.bytes();
}

bool UserPictureSerializer::fromByteArray(const QByteArray &bytes, UserPicture *userPicture)
{
    if (bytes.isEmpty()) {
        *userPicture = UserPicture();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 userId = reader.readInt64();
    const QByteArray imageData = reader.readByteArray();
    const QByteArray properties = reader.readByteArray();
    const qint64 createdUtcMillis = reader.readInt64();
    const qint64 lastModifiedUtcMillis = reader.readInt64();
    // Checked once after the last read, before the target is touched.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *userPicture = UserPicture(userId, imageData, UserPictureProperties::fromByteArray(properties), createdUtcMillis,
                               lastModifiedUtcMillis);
    return true;
}

} // namespace client_server_protocol_impl
