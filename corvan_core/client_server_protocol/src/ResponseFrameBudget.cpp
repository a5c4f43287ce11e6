/*
 * Measures items by their encoded size and adds them to one running total until the frame limit is
 * reached. The take methods for single items go through takeBytes(), while takeIdTimes() and
 * takeChart() also build a reduced copy from what fits. The total only grows, so a budget object
 * serves a single answer.
 */
#include "client_server_protocol/ResponseFrameBudget.h"

#include "AttachmentSerializer.h"
#include "NetworkMessageUtil.h"
#include "RoomSerializer.h"
#include "UserSerializer.h"

#include <QHash>

namespace client_server_protocol {

namespace {

// A list item: its type tag, its 32-bit length, then the bytes.
constexpr qint64 ResponseFrameBudgetItemHead = 1 + 4;
// A chart: its target user's id, then its three lists, each a byte array.
constexpr qint64 ResponseFrameBudgetChartHead = 1 + 8 + 3 * ResponseFrameBudgetItemHead;

} // namespace

bool ResponseFrameBudget::take(const User &user)
{
    return takeBytes(ResponseFrameBudgetItemHead + client_server_protocol_impl::UserSerializer::toByteArray(user).size());
}

bool ResponseFrameBudget::take(const Attachment &attachment)
{
    return takeBytes(ResponseFrameBudgetItemHead
                     + AttachmentSerializer::toByteArray(attachment).size());
}

bool ResponseFrameBudget::take(const Room &room, const QList<UserToRoomRelation> &members)
{
    qint64 bytes = ResponseFrameBudgetItemHead + client_server_protocol_impl::RoomSerializer::toByteArray(room).size();
    for (const UserToRoomRelation &member : members)
        bytes += ResponseFrameBudgetItemHead + client_server_protocol_impl::NetworkMessageUtil::toByteArray(member).size();
    // Room and members are counted in one step, so a room is never accepted with part of its
    // members.
    return takeBytes(bytes);
}

bool ResponseFrameBudget::takeThumbnail(const QByteArray &thumbnail)
{
    // The id takes a tag and 8 bytes, the byte array a head of 5: a thumbnail of 100 bytes counts
    // 114.
    return takeBytes(1 + 8 + ResponseFrameBudgetItemHead + thumbnail.size());
}

bool ResponseFrameBudget::takeText(const QString &text)
{
    // The size is that of the UTF-8 bytes, not of the characters: "é" counts 5 + 2 = 7.
    return takeBytes(ResponseFrameBudgetItemHead + text.toUtf8().size());
}

bool ResponseFrameBudget::takeRoomChecksum(const QByteArray &checksum)
{
    return takeBytes(1 + 8 + ResponseFrameBudgetItemHead + checksum.size());
}

bool ResponseFrameBudget::takeIdTime()
{
    return takeBytes(IdTimeBytes);
}

EntityIdToLastModifiedMap ResponseFrameBudget::takeIdTimes(const EntityIdToLastModifiedMap &all,
                                                            EntityIdRange *range)
{
    EntityIdToLastModifiedMap taken;
    for (auto it = all.begin(); it != all.end(); ++it) {
        // With ids 5, 8 and 12 in the range 1 to 20 and space for two pairs, the range becomes 1
        // to 11.
        if (!takeIdTime()) {
            *range = EntityIdRange(range->firstEntityId(), it.key() - 1);
            break;
        }
        taken.insert(it.key(), it.value());
    }
    return taken;
}

UsersToRoomsChart ResponseFrameBudget::takeChart(const UsersToRoomsChart &chart)
{
    if (chart.isNull())
        return chart;
    const QMap<qint64, qint64> &users = chart.userIdToLastModifiedPairs();
    const QMap<qint64, qint64> &rooms = chart.roomIdToLastModifiedPairs();
    const QList<UserToRoomRelation> &relations = chart.userToRoomRelations();
    // Holds positions in the relation list, not copies, so that the original order can be restored
    // at the end.
    QHash<qint64, QList<qsizetype>> relationsByRoomId;
    QHash<qint64, qint64> relationBytesByRoomId;
    qint64 relationBytes = 0;
    for (qsizetype i = 0; i < relations.size(); ++i) {
        const qint64 bytes = ResponseFrameBudgetItemHead
                             + client_server_protocol_impl::NetworkMessageUtil::toByteArray(relations.at(i)).size();
        relationsByRoomId[relations.at(i).roomId()].append(i);
        relationBytesByRoomId[relations.at(i).roomId()] += bytes;
        relationBytes += bytes;
    }
    // The head is 24 bytes, so two users, one room and 80 bytes of relations need 24 + 48 + 80 =
    // 152. A refusal counts nothing, so the reduced chart below starts from the same total.
    if (takeBytes(ResponseFrameBudgetChartHead + IdTimeBytes * (users.size() + rooms.size()) + relationBytes))
        return chart;

    takeBytes(ResponseFrameBudgetChartHead);
    QMap<qint64, qint64> takenUsers;
    const auto requester = users.constFind(chart.targetUserId());
    // The target user's own pair goes first, before rooms can use up the space.
    if (requester != users.cend() && takeIdTime())
        takenUsers.insert(requester.key(), requester.value());
    QMap<qint64, qint64> takenRooms;
    QList<bool> isRelationTaken(relations.size(), false);
    for (auto room = rooms.cbegin(); room != rooms.cend(); ++room) {
        const QList<qsizetype> members = relationsByRoomId.value(room.key());
        // A user is a member of a room once, so no member comes twice.
        QList<qint64> newUsers;
        for (qsizetype i : members) {
            const qint64 userId = relations.at(i).userId();
            // A user already taken with an earlier room is not paid for again, and a member absent
            // from the chart's users adds no pair.
            if (users.contains(userId) && !takenUsers.contains(userId))
                newUsers.append(userId);
        }
        // One pair for the room and one for each new user: two new users and 60 bytes of relations
        // cost 48 + 60 = 108.
        if (!takeBytes(IdTimeBytes * (1 + newUsers.size()) + relationBytesByRoomId.value(room.key())))
            continue;
        takenRooms.insert(room.key(), room.value());
        for (qint64 userId : std::as_const(newUsers))
            takenUsers.insert(userId, users.value(userId));
        for (qsizetype i : members)
            isRelationTaken[i] = true;
    }
    for (auto user = users.cbegin(); user != users.cend(); ++user) {
        if (takenUsers.contains(user.key()))
            continue;
        // Unlike rooms, these pairs all have the same size, so once one is refused no later one
        // can fit.
        if (!takeIdTime())
            break;
        takenUsers.insert(user.key(), user.value());
    }
    QList<UserToRoomRelation> takenRelations;
    // Relations whose room was left out, or is not among the chart's rooms, were never marked and
    // drop out here.
    for (qsizetype i = 0; i < relations.size(); ++i) {
        if (isRelationTaken.at(i))
            takenRelations.append(relations.at(i));
    }
    return UsersToRoomsChart(chart.targetUserId(), takenUsers, takenRooms, takenRelations);
}

bool ResponseFrameBudget::takeBytes(qint64 bytes)
{
    // The limit is inclusive: an item that fills the frame exactly is still taken.
    if (m_takenBytes + bytes > MaxBytes)
        return false;
    m_takenBytes += bytes;
    return true;
}

} // namespace client_server_protocol
