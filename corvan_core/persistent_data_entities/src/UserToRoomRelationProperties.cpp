/*
 * Keeps a member's room settings as a map from numeric keys to values, and prints them for
 * debugging. Writing stores every setting, including flags that are off; reading fills a default
 * object key by key, so a setting absent from the map does not spoil the others. The personal
 * permissions are encoded by their own class and embedded as a byte array.
 */
#include "UserToRoomRelationProperties.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace {

// Part of the stored format: swapping two of these numbers would, for example, turn archived rooms
// into pinned ones when existing data is read. Add new settings under unused numbers.
enum UserToRoomRelationPropertiesKey : qint16 {
    IsModerator = 1,
    IsArchived = 2,
    IsPinned = 3,
    IsNotificationsMuted = 4,
    PersonalRoomPermissions = 5,
};

} // namespace

UserToRoomRelationProperties::UserToRoomRelationProperties(bool isModerator, bool isArchived, bool isPinned,
                                                           bool isNotificationsMuted,
                                                           const RoomPermissions &personalRoomPermissions)
    : m_isModerator(isModerator)
    , m_isArchived(isArchived)
    , m_isPinned(isPinned)
    , m_isNotificationsMuted(isNotificationsMuted)
    , m_personalRoomPermissions(personalRoomPermissions)
{
}

UserToRoomRelationProperties UserToRoomRelationProperties::fromByteArray(const QByteArray &bytes)
{
    UserToRoomRelationProperties result;
    ArgMap map;
    // When the map cannot be parsed, nothing has been assigned yet, so the caller gets the
    // untouched defaults.
    if (!ArgMap::fromByteArray(bytes, &map))
        return result;
    result.m_isModerator = map.getBool(IsModerator, false);
    result.m_isArchived = map.getBool(IsArchived, false);
    result.m_isPinned = map.getBool(IsPinned, false);
    result.m_isNotificationsMuted = map.getBool(IsNotificationsMuted, false);
    // A missing key is handed on as an empty array, leaving the choice of fallback to the
    // permissions class.
    result.m_personalRoomPermissions =
        RoomPermissions::fromByteArrayOrDefault(map.getByteArray(PersonalRoomPermissions, QByteArray()));
    return result;
}

QByteArray UserToRoomRelationProperties::toByteArray() const
{
    ArgMap map;
    map.setBool(IsModerator, m_isModerator);
    map.setBool(IsArchived, m_isArchived);
    map.setBool(IsPinned, m_isPinned);
    map.setBool(IsNotificationsMuted, m_isNotificationsMuted);
    // Must use the same key and encoding that fromByteArray expects, as must each flag above.
    map.setByteArray(PersonalRoomPermissions, m_personalRoomPermissions.toByteArray());
    return map.toByteArray();
}

QString UserToRoomRelationProperties::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserToRoomRelationProperties::toString")));
    builder.addBool(QStringLiteral("m_isModerator"), m_isModerator);
    builder.addBool(QStringLiteral("m_isArchived"), m_isArchived);
    builder.addBool(QStringLiteral("m_isPinned"), m_isPinned);
    builder.addBool(QStringLiteral("m_isNotificationsMuted"), m_isNotificationsMuted);
    builder.add(QStringLiteral("m_personalRoomPermissions.toString()"), m_personalRoomPermissions.toString());
    return builder.toString();
}
