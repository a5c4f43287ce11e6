/*
 * Converts users to be imported to record bytes and back, singly or as a list. The record has no
 * user id or times, but carries the password and two sets of room ids. The sets are written as
 * plain Int64 lists and rebuilt as FlatSet on reading. The list methods apply the single-user ones
 * through BlobList, and a null user and empty bytes stand for each other.
 */
#include "UserToImportSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "BlobList.h"

namespace client_server_protocol_impl {

QByteArray UserToImportSerializer::toByteArray(const client_server_protocol::UserToImport &userToImport)
{
    if (userToImport.isNull())
        return QByteArray();
    ArgList args;
    args.appendString(userToImport.userName());
    args.appendString(userToImport.password());
    args.appendInt8(userToImport.status().value());
    args.appendBool(userToImport.isAdmin());
    args.appendByteArray(userToImport.properties().toByteArray());
    // Both id lists have the same item type, so swapping them here or in the reader would still
    // read without error and exchange rooms with moderated rooms.
    args.appendInt64List(userToImport.roomIds().list());
    args.appendInt64List(userToImport.moderatedRoomIds().list());
    return args.bytes();
}

QByteArray UserToImportSerializer::toByteArray(const QList<client_server_protocol::UserToImport> &usersToImport)
{
    return BlobList::write(usersToImport,
                           [](const client_server_protocol::UserToImport &user) { return toByteArray(user); });
}

bool UserToImportSerializer::fromByteArray(const QByteArray &bytes, client_server_protocol::UserToImport *userToImport)
{
    if (bytes.isEmpty()) {
        *userToImport = client_server_protocol::UserToImport();
        return true;
    }
    ArgReader reader(bytes);
    const QString userName = reader.readString();
    const QString password = reader.readString();
    const qint8 status = reader.readInt8();
    const bool isAdmin = reader.readBool();
    const QByteArray properties = reader.readByteArray();
    const QList<qint64> roomIds = reader.readInt64List();
    const QList<qint64> moderatedRoomIds = reader.readInt64List();
    if (reader.hasError())
        return false;
    *userToImport = client_server_protocol::UserToImport(userName, password, UserStatus::fromInt(status), isAdmin,
                                 UserProperties::fromByteArray(properties), FlatSet<qint64>(roomIds),
                                 FlatSet<qint64>(moderatedRoomIds));
    return true;
}

bool UserToImportSerializer::fromByteArray(const QByteArray &bytes,
                                           QList<client_server_protocol::UserToImport> *usersToImport)
{
    QList<client_server_protocol::UserToImport> read;
    // BlobList needs a place for its text; the text is dropped because reporting is left to the
    // caller.
    QString errorText;
    if (!BlobList::read<client_server_protocol::UserToImport>(bytes, &fromByteArray, &read, &errorText))
        return false;
    *usersToImport = read;
    return true;
}

} // namespace client_server_protocol_impl
