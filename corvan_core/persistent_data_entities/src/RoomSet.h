#pragma once

#include "FlatSet.h"
#include "Room.h"

#include <QList>
#include <QString>

// Rooms sorted by ascending id, no two with the same id, found by bisection.
class RoomSet
{
public:
    RoomSet() = default;
    // Sorts by id and keeps one room per id.
    RoomSet(const QList<Room> &rooms);

    const QList<Room> &rooms() const { return m_rooms; }
    qsizetype size() const { return m_rooms.size(); }
    bool isEmpty() const { return m_rooms.isEmpty(); }

    // The room with that id, or the null Room.
    Room room(qint64 roomId) const;
    // Replaces the room with the same id, or inserts it in id order.
    void insertOrUpdate(const Room &room);
    void remove(qint64 roomId);

    FlatSet<qint64> roomIds() const;
    // The rooms whose id occurs in the list, each once, in id order.
    RoomSet roomsByIds(const QList<qint64> &roomIds) const;

    QString toString() const;

private:
    QList<Room>::const_iterator lowerBound(qint64 roomId) const;

    QList<Room> m_rooms;
};
