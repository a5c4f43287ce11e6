/*
 * Carries one room's data as a plain value. There are no setters, so a room changes by being
 * replaced with another Room, for example one built from its getters with a new name.
 */
#pragma once

#include "RoomProperties.h"
#include "RoomType.h"

#include <QString>

// A conversation space, private or public.
class Room
{
public:
    // Gives a null room with id 0, type Private and both times 0.
    Room() = default;
    Room(qint64 roomId, RoomType roomType, const QString &roomName, const RoomProperties &properties,
         qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    // The other getters do not check this and return the defaults for a null room.
    bool isNull() const { return m_isNull; }
    qint64 roomId() const { return m_roomId; }
    RoomType roomType() const { return m_roomType; }
    const QString &roomName() const { return m_roomName; }
    const RoomProperties &properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_roomId = 0;
    RoomType m_roomType = RoomType::Private;
    QString m_roomName;
    RoomProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
