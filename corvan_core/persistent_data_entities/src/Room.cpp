/*
 * Builds a filled room record and prints its fields as text, with the room type by name and the
 * properties through their own toString.
 */
#include "Room.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

// Marks the room as not null whatever the arguments are, so an id of 0 or an empty name does not
// make it null. The arguments are stored unchecked.
Room::Room(qint64 roomId, RoomType roomType, const QString &roomName, const RoomProperties &properties,
           qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_roomId(roomId)
    , m_roomType(roomType)
    , m_roomName(roomName)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString Room::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("Room::toString")));
    // The null flag comes first because a null room prints its default values like any other.
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_roomType.name()"), m_roomType.name());
    builder.add(QStringLiteral("m_roomName"), m_roomName);
    builder.add(QStringLiteral("m_properties.toString()"), m_properties.toString());
    builder.add(QStringLiteral("m_createdUtcMillis"), QString::number(m_createdUtcMillis));
    builder.add(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return builder.toString();
}
