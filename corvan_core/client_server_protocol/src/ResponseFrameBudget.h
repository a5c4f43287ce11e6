#pragma once

#include "client_server_protocol/TextMessageFrameBudget.h"

#include "Attachment.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "Room.h"
#include "User.h"
#include "UserToRoomRelation.h"
#include "UsersToRoomsChart.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace client_server_protocol {

// The room one answer of records (users, attachments, thumbnails, id and
// time pairs, texts) has in a frame: as much as a response of text
// messages, counted as the answer encodes its items. A handler takes the
// items in the order in which it would drop them last, and stops at the
// first one that no longer fits.
class ResponseFrameBudget
{
public:
    static constexpr qint64 MaxBytes = TextMessageFrameBudget::MaxBytes;
    // An id and a time, packed.
    static constexpr qint64 IdTimeBytes = 16;

    // Each counts the item and answers true when it fits into what is left;
    // counts nothing and answers false otherwise.
    bool take(const User &user);
    bool take(const Attachment &attachment);
    // A room with the relations of its members, which go with it.
    bool take(const Room &room, const QList<UserToRoomRelation> &members);
    // A user id and its thumbnail.
    bool takeThumbnail(const QByteArray &thumbnail);
    bool takeText(const QString &text);
    // A room id and the checksum of its pages.
    bool takeRoomChecksum(const QByteArray &checksum);
    bool takeIdTime();

    // The items from the first up to the first that no longer fits.
    template<typename Item>
    QList<Item> takeWhileFits(const QList<Item> &items)
    {
        QList<Item> taken;
        for (const Item &item : items) {
            if (!take(item))
                break;
            taken.append(item);
        }
        return taken;
    }

    // The id and time pairs of a range from its lowest id up to the first
    // that no longer fits; a range that is cut ends before that id, so the
    // client asks again from there.
    EntityIdToLastModifiedMap takeIdTimes(const EntityIdToLastModifiedMap &all, EntityIdRange *range);

    // A chart that fits as it is; else one of the rooms that fit, in
    // ascending id (a room that no longer fits is left out, smaller ones
    // after it may still go), each with its memberships and its members'
    // users, then the chart's other users, in ascending id, while they
    // fit. The protocol sends a chart in one answer only, and the rooms
    // that others add a user to come last.
    UsersToRoomsChart takeChart(const UsersToRoomsChart &chart);

    qint64 takenBytes() const { return m_takenBytes; }

private:
    bool takeBytes(qint64 bytes);

    qint64 m_takenBytes = 0;
};

} // namespace client_server_protocol
