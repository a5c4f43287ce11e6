/*
 * Turns rooms into bytes and back so that messages can carry them. The single-room pair fixes the
 * record's layout: the writer appends items by position and the reader takes them in the same
 * order and widths, so the two must change together. The set pair hands that pair to BlobList,
 * which applies it blob by blob. A null room and empty bytes stand for each other.
 */
#include "RoomSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "BlobList.h"

#include <QDebug>

namespace client_server_protocol_impl {

QByteArray RoomSerializer::toByteArray(const Room &room)
{
    if (room.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(room.roomId());
    args.appendInt8(room.roomType().value());
    args.appendString(room.roomName());
    args.appendByteArray(room.properties().toByteArray());
    args.appendInt64(room.createdUtcMillis());
    args.appendInt64(room.lastModifiedUtcMillis());
    return args.bytes();
}

QByteArray RoomSerializer::toByteArray(const RoomSet &rooms)
{
    return BlobList::write(rooms.rooms(), [](const Room &room) { return toByteArray(room); });
}

bool RoomSerializer::fromByteArray(const QByteArray &bytes, Room *room)
{
    if (bytes.isEmpty()) {
        *room = Room();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 roomId = reader.readInt64();
    const qint8 roomType = reader.readInt8();
    const QString roomName = reader.readString();
    const QByteArray properties = reader.readByteArray();
    const qint64 createdUtcMillis = reader.readInt64();
    const qint64 lastModifiedUtcMillis = reader.readInt64();
    // One check after the last read covers all six items; the room is built only past it.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *room = Room(roomId, RoomType::fromInt(roomType), roomName, RoomProperties::fromByteArray(properties),
                 createdUtcMillis, lastModifiedUtcMillis);
    return true;
}

bool RoomSerializer::fromByteArray(const QByteArray &bytes, RoomSet *rooms)
{
    QList<Room> read;
    QString errorText;
    if (!BlobList::read<Room>(bytes, &fromByteArray, &read, &errorText)) {
        // A room that does not read is already logged by the single-room reader, so an empty text
        // here needs no second line.
        if (!errorText.isEmpty())
            qCritical() << errorText;
        return false;
    }
    *rooms = RoomSet(read);
    return true;
}

} // namespace client_server_protocol_impl
