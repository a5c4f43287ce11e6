/*
 * Converts users to record bytes and back, singly or as a list. The single-user writer and reader
 * share one item order and the same widths, so a change to one needs the same change to the other.
 * The list methods pass them to BlobList as the step for one item. A null user and empty bytes
 * stand for each other.
 */
#include "UserSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "BlobList.h"

#include <QDebug>

namespace client_server_protocol_impl {

QByteArray UserSerializer::toByteArray(const User &user)
{
    if (user.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(user.userId());
    args.appendString(user.userName());
    args.appendString(user.passwordHash());
    args.appendInt8(user.status().value());
    args.appendBool(user.isAdmin());
    args.appendByteArray(user.properties().toByteArray());
    args.appendInt64(user.createdUtcMillis());
    args.appendInt64(user.lastModifiedUtcMillis());
    return args.bytes();
}

QByteArray UserSerializer::toByteArray(const QList<User> &users)
{
    // The lambda picks the single-user overload by its argument type.
    return BlobList::write(users, [](const User &user) { return toByteArray(user); });
}

bool UserSerializer::fromByteArray(const QByteArray &bytes, User *user)
{
    if (bytes.isEmpty()) {
        *user = User();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 userId = reader.readInt64();
    const QString userName = reader.readString();
    const QString passwordHash = reader.readString();
    const qint8 status = reader.readInt8();
    const bool isAdmin = reader.readBool();
    const QByteArray properties = reader.readByteArray();
    const qint64 createdUtcMillis = reader.readInt64();
    const qint64 lastModifiedUtcMillis = reader.readInt64();
    // The reads above run to the end even when one fails, so their values mean nothing until this
    // check has passed.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *user = User(userId, userName, passwordHash, UserStatus::fromInt(status), isAdmin,
                 UserProperties::fromByteArray(properties), createdUtcMillis, lastModifiedUtcMillis);
    return true;
}

bool UserSerializer::fromByteArray(const QByteArray &bytes, QList<User> *users)
{
    QList<User> read;
    QString errorText;
    if (!BlobList::read<User>(bytes, &fromByteArray, &read, &errorText)) {
        // A user that fails to read is logged by the single-user reader; this line is for a text
        // about the list itself.
        if (!errorText.isEmpty())
            qCritical() << errorText;
        return false;
    }
    *users = read;
    return true;
}

} // namespace client_server_protocol_impl
