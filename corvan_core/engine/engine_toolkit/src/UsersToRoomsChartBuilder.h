#pragma once

#include "UserSet.h"
#include "UsersToRoomsChart.h"

class Engine;

// The chart a client synchronises its users, rooms and memberships from:
// the rooms of the requester with their memberships, and the users he may
// know. Built on the main thread for one request; the chart is a value.
class UsersToRoomsChartBuilder
{
public:
    UsersToRoomsChartBuilder(qint64 requesterUserId, Engine *engine);

    // The requester's own rooms.
    UsersToRoomsChart chart() const;
    UsersToRoomsChart chart(bool onlyRequesterRooms) const;
    // With onlyRelatedUsers, unless the requester is an administrator: the
    // members and authors of his rooms, former members included. Always the
    // requester himself; a requester that does not exist is logged.
    UserSet users(bool onlyRelatedUsers) const;

private:
    qint64 m_requesterUserId;
    Engine *m_engine;
};
