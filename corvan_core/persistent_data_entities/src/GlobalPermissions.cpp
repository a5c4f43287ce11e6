/*
 * Converts a set of global rights to and from bytes and text by walking one table of member
 * pointers, so that decoding, encoding, filling and printing agree on the fields and their order.
 * Reading accepts an older list form as well as the keyed map form, while writing produces the map
 * form, so an old record changes form once it is read and written again.
 */
#include "GlobalPermissions.h"

#include "ArgList.h"
#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

// The position of a row fixes its key in stored blobs: m_canChangePassword is row 3 and so has key
// 4. Reordering or removing rows would make existing blobs load into the wrong fields; a new right
// belongs at the end.
const GlobalPermissions::Field GlobalPermissions::Fields[FieldCount] = {
    {&GlobalPermissions::m_canCreatePrivateRoom, "m_canCreatePrivateRoom"},
    {&GlobalPermissions::m_canCreatePublicRoom, "m_canCreatePublicRoom"},
    {&GlobalPermissions::m_canSeeOtherUsersPropertiesPersonalDetails, "m_canSeeOtherUsersPropertiesPersonalDetails"},
    {&GlobalPermissions::m_canChangePassword, "m_canChangePassword"},
    {&GlobalPermissions::m_uiCanSeeTaskBoard, "m_uiCanSeeTaskBoard"},
    {&GlobalPermissions::m_uiCanSeeMeetingBoard, "m_uiCanSeeMeetingBoard"},
    {&GlobalPermissions::m_canRenewWebApiAccessToken, "m_canRenewWebApiAccessToken"},
};

GlobalPermissions::GlobalPermissions(PermissionState canCreatePrivateRoom, PermissionState canCreatePublicRoom,
                                     PermissionState canSeeOtherUsersPropertiesPersonalDetails,
                                     PermissionState canChangePassword, PermissionState uiCanSeeTaskBoard,
                                     PermissionState uiCanSeeMeetingBoard, PermissionState canRenewWebApiAccessToken)
    : m_canCreatePrivateRoom(canCreatePrivateRoom)
    , m_canCreatePublicRoom(canCreatePublicRoom)
    , m_canSeeOtherUsersPropertiesPersonalDetails(canSeeOtherUsersPropertiesPersonalDetails)
    , m_canChangePassword(canChangePassword)
    , m_uiCanSeeTaskBoard(uiCanSeeTaskBoard)
    , m_uiCanSeeMeetingBoard(uiCanSeeMeetingBoard)
    , m_canRenewWebApiAccessToken(canRenewWebApiAccessToken)
{
}

GlobalPermissions GlobalPermissions::filledWith(PermissionState state)
{
    GlobalPermissions result;
    for (const Field &field : Fields)
        result.*field.member = state;
    return result;
}

const GlobalPermissions &GlobalPermissions::allDenied()
{
    // Built on the first call and shared by later ones.
    static const GlobalPermissions value = filledWith(PermissionState::Denied);
    return value;
}

const GlobalPermissions &GlobalPermissions::allGranted()
{
    static const GlobalPermissions value = filledWith(PermissionState::Granted);
    return value;
}

bool GlobalPermissions::fromByteArray(const QByteArray &bytes, GlobalPermissions *target)
{
    // The older form: two Bools for the two room-creation rights, everything else granted.
    ArgList legacy;
    bool canCreatePrivateRoom = false;
    bool canCreatePublicRoom = false;
    // The older form is tried first, and both Bools must be readable before it counts as a match.
    // Otherwise the same bytes go on to the map decoder, so a failure here is not an error yet.
    if (ArgList::fromByteArray(bytes, &legacy) && legacy.getBool(0, &canCreatePrivateRoom)
        && legacy.getBool(1, &canCreatePublicRoom)) {
        // Starts from a copy of the all-granted record, so the five rights that the older form
        // does not carry come out Granted rather than Inherited.
        GlobalPermissions result = allGranted();
        result.m_canCreatePrivateRoom = canCreatePrivateRoom ? PermissionState::Granted : PermissionState::Denied;
        result.m_canCreatePublicRoom = canCreatePublicRoom ? PermissionState::Granted : PermissionState::Denied;
        *target = result;
        return true;
    }

    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    // Decoded into a local so that target is not touched before the whole record is ready.
    GlobalPermissions result;
    // Inherited is the fallback handed to getInt8, so a blob written before a right existed leaves
    // that right to the other layers.
    for (int i = 0; i < FieldCount; ++i)
        result.*Fields[i].member = PermissionState::fromInt(map.getInt8(i + 1, PermissionState::Inherited));
    *target = result;
    return true;
}

GlobalPermissions GlobalPermissions::fromByteArrayOrDefault(const QByteArray &bytes)
{
    GlobalPermissions result;
    // The result can be ignored because a failed decode leaves the all-Inherited default in place.
    fromByteArray(bytes, &result);
    return result;
}

QByteArray GlobalPermissions::toByteArray() const
{
    ArgMap map;
    // Inherited fields are written too, so each key from 1 to FieldCount is set.
    for (int i = 0; i < FieldCount; ++i)
        map.setInt8(i + 1, (this->*Fields[i].member).value());
    return map.toByteArray();
}

QString GlobalPermissions::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("GlobalPermissions::toString")));
    for (const Field &field : Fields)
        builder.add(QLatin1String(field.name) + QStringLiteral(".name()"), (this->*field.member).name());
    return builder.toString();
}
