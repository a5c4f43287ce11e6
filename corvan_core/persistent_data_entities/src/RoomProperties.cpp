/*
 * Packs a room's permission layer and three flags into a keyed blob and reads them back. Writing
 * and reading share one set of numeric keys, so a field missing from an older blob takes its
 * fallback without disturbing the others. Reading starts from a default object and overwrites it
 * field by field.
 */
#include "RoomProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace {

// These numbers are the stored field keys. Renumbering or reusing one would make existing blobs
// yield the wrong field or a fallback, so a new field needs a new number.
enum RoomPropertiesKey : qint16 {
    SpecificRoomPermissions = 1,
    AutoAddNewUsersToThisRoom = 2,
    CanUserSelfAddToThisRoom = 3,
    CanUserSelfRemoveFromThisRoom = 4,
};

} // namespace

RoomProperties::RoomProperties(const RoomPermissions &specificRoomPermissions, bool autoAddNewUsersToThisRoom,
                               bool canUserSelfAddToThisRoom, bool canUserSelfRemoveFromThisRoom)
    : m_specificRoomPermissions(specificRoomPermissions)
    , m_autoAddNewUsersToThisRoom(autoAddNewUsersToThisRoom)
    , m_canUserSelfAddToThisRoom(canUserSelfAddToThisRoom)
    , m_canUserSelfRemoveFromThisRoom(canUserSelfRemoveFromThisRoom)
{
}

RoomProperties RoomProperties::fromByteArray(const QByteArray &bytes)
{
    // Holds the member defaults, which are the answer when the bytes are not a readable map: no
    // self-joining, but leaving allowed.
    RoomProperties result;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return result;
    // A missing key passes an empty blob on, leaving the fallback to RoomPermissions.
    result.m_specificRoomPermissions =
        RoomPermissions::fromByteArrayOrDefault(map.getByteArray(SpecificRoomPermissions, QByteArray()));
    // For example, a map holding only key 2 as true gives auto-add true, self-add false and
    // self-remove true.
    result.m_autoAddNewUsersToThisRoom = map.getBool(AutoAddNewUsersToThisRoom, false);
    result.m_canUserSelfAddToThisRoom = map.getBool(CanUserSelfAddToThisRoom, false);
    // A record written before the flag existed lets members leave.
    result.m_canUserSelfRemoveFromThisRoom = map.getBool(CanUserSelfRemoveFromThisRoom, true);
    return result;
}

QByteArray RoomProperties::toByteArray() const
{
    ArgMap map;
    map.setByteArray(SpecificRoomPermissions, m_specificRoomPermissions.toByteArray());
    map.setBool(AutoAddNewUsersToThisRoom, m_autoAddNewUsersToThisRoom);
    map.setBool(CanUserSelfAddToThisRoom, m_canUserSelfAddToThisRoom);
    map.setBool(CanUserSelfRemoveFromThisRoom, m_canUserSelfRemoveFromThisRoom);
    return map.toByteArray();
}

QString RoomProperties::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("RoomProperties::toString")));
    builder.add(QStringLiteral("m_specificRoomPermissions.toString()"), m_specificRoomPermissions.toString());
    builder.addBool(QStringLiteral("m_autoAddNewUsersToThisRoom"), m_autoAddNewUsersToThisRoom);
    builder.addBool(QStringLiteral("m_canUserSelfAddToThisRoom"), m_canUserSelfAddToThisRoom);
    builder.addBool(QStringLiteral("m_canUserSelfRemoveFromThisRoom"), m_canUserSelfRemoveFromThisRoom);
    return builder.toString();
}
