/*
 * Collects what one requester may know into a chart: ids of users and rooms with their
 * last-modified times, and the memberships of those rooms. chart() narrows the rooms to the
 * requester's own; chart(bool) picks the rooms, asks users() for the people under the same flag,
 * and then reads the relations by the ids of the rooms it picked. Only the requester's id and the
 * engine are held, so a second call reads everything again.
 */
#include "UsersToRoomsChartBuilder.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "RoomSet.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"
#include "UserToRoomRelationSet.h"

#include <QDebug>

UsersToRoomsChartBuilder::UsersToRoomsChartBuilder(qint64 requesterUserId, Engine *engine)
    : m_requesterUserId(requesterUserId)
    , m_engine(engine)
{
}

UsersToRoomsChart UsersToRoomsChartBuilder::chart() const
{
    return chart(true);
}

UsersToRoomsChart UsersToRoomsChartBuilder::chart(bool onlyRequesterRooms) const
{
    RoomEngine *roomEngine = m_engine->roomEngine();
    const RoomSet rooms = onlyRequesterRooms ? roomEngine->roomsByUserId(m_requesterUserId) : roomEngine->allRooms();
    const UserSet users = this->users(onlyRequesterRooms);
    QMap<qint64, qint64> userIdToLastModifiedPairs;
    for (const User &user : users.users())
        userIdToLastModifiedPairs.insert(user.userId(), user.lastModifiedUtcMillis());
    QMap<qint64, qint64> roomIdToLastModifiedPairs;
    for (const Room &room : rooms.rooms())
        roomIdToLastModifiedPairs.insert(room.roomId(), room.lastModifiedUtcMillis());
    const UserToRoomRelationSet relations =
        m_engine->userToRoomRelationEngine()->userToRoomRelationsByRoomIds(rooms.roomIds());
    return UsersToRoomsChart(m_requesterUserId, userIdToLastModifiedPairs, roomIdToLastModifiedPairs,
                             relations.relations());
}

UserSet UsersToRoomsChartBuilder::users(bool onlyRelatedUsers) const
{
    UserEngine *userEngine = m_engine->userEngine();
    const User requester = userEngine->findUserByUserId(m_requesterUserId);
    UserSet users;
    // The flag does not narrow the users for an administrator: he gets all of them, while his
    // rooms stay his own.
    if (onlyRelatedUsers && !requester.isAdmin()) {
        UserToRoomRelationEngine *relationEngine = m_engine->userToRoomRelationEngine();
        TextMessageEngine *textMessageEngine = m_engine->textMessageEngine();
        const FlatSet<qint64> roomIds = relationEngine->roomIdsByUserId(m_requesterUserId);
        QList<qint64> userIds;
        for (qint64 roomId : roomIds.list())
            userIds.append(relationEngine->userIdsByRoomId(roomId).list());
        // Authors who have left stay known, since their messages stay.
        for (qint64 roomId : roomIds.list())
            userIds.append(textMessageEngine->textMessageUserIdsByRoomId(roomId).list());
        // Ids may repeat here: one who belongs to two of the rooms and wrote in both is appended
        // up to four times.
        users = userEngine->usersByUserIds(userIds);
    } else {
        users = userEngine->allUsers();
    }
    // The insert matters for a requester without rooms, whom neither loop finds.
    if (requester.isNull())
        qCritical().noquote() << EngineError::userNotFoundByUserId(m_requesterUserId);
    else
        users.insertOrUpdate(requester);
    return users;
}
