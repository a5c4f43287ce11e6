/*
 * Describes one layer of global rights as seven permission states that share a type and differ
 * only in name. The private table of member pointers lets code treat them uniformly, both in this
 * class and in GlobalPermissionsLayers, which merges several such records into one.
 */
#pragma once

#include "PermissionState.h"

#include <QByteArray>
#include <QString>

// A user's rights outside rooms. No null state; the default is all Inherited.
class GlobalPermissions
{
public:
    GlobalPermissions() = default;
    // All parameters have the same type, so swapped arguments still compile; the order is that of
    // the members below.
    GlobalPermissions(PermissionState canCreatePrivateRoom, PermissionState canCreatePublicRoom,
                      PermissionState canSeeOtherUsersPropertiesPersonalDetails,
                      PermissionState canChangePassword, PermissionState uiCanSeeTaskBoard,
                      PermissionState uiCanSeeMeetingBoard, PermissionState canRenewWebApiAccessToken);

    // Both return a reference to one shared constant that lives until the program ends; copy it to
    // change fields.
    static const GlobalPermissions &allDenied();
    static const GlobalPermissions &allGranted();

    // Fills target and returns true for either blob form; otherwise logs
    // once and leaves target as it was.
    static bool fromByteArray(const QByteArray &bytes, GlobalPermissions *target);
    // All Inherited where the blob cannot be decoded.
    static GlobalPermissions fromByteArrayOrDefault(const QByteArray &bytes);
    QByteArray toByteArray() const;

    PermissionState canCreatePrivateRoom() const { return m_canCreatePrivateRoom; }
    PermissionState canCreatePublicRoom() const { return m_canCreatePublicRoom; }
    PermissionState canSeeOtherUsersPropertiesPersonalDetails() const { return m_canSeeOtherUsersPropertiesPersonalDetails; }
    PermissionState canChangePassword() const { return m_canChangePassword; }
    PermissionState uiCanSeeTaskBoard() const { return m_uiCanSeeTaskBoard; }
    PermissionState uiCanSeeMeetingBoard() const { return m_uiCanSeeMeetingBoard; }
    PermissionState canRenewWebApiAccessToken() const { return m_canRenewWebApiAccessToken; }

    QString toString() const;

    // Compares the stored states, so Inherited differs from Granted even where both would resolve
    // to the same right.
    friend bool operator==(const GlobalPermissions &, const GlobalPermissions &) = default;

private:
    // Needs Fields and the private members they point to in order to resolve field by field.
    friend class GlobalPermissionsLayers;

    // Row k - 1 is blob key k.
    struct Field
    {
        PermissionState GlobalPermissions::*member;
        const char *name;
    };
    // A new right needs a member, a constructor parameter, a table row and a higher count. Too
    // many rows do not compile, but too few leave trailing rows with a null member pointer, which
    // the loops would then dereference.
    static constexpr int FieldCount = 7;
    static const Field Fields[FieldCount];

    static GlobalPermissions filledWith(PermissionState state);

    PermissionState m_canCreatePrivateRoom = PermissionState::Inherited;
    PermissionState m_canCreatePublicRoom = PermissionState::Inherited;
    PermissionState m_canSeeOtherUsersPropertiesPersonalDetails = PermissionState::Inherited;
    PermissionState m_canChangePassword = PermissionState::Inherited;
    PermissionState m_uiCanSeeTaskBoard = PermissionState::Inherited;
    PermissionState m_uiCanSeeMeetingBoard = PermissionState::Inherited;
    PermissionState m_canRenewWebApiAccessToken = PermissionState::Inherited;
};
