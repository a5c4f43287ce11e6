#pragma once

#include "GlobalPermissions.h"

#include <QString>

// The seven states in blob key order as digits, read through the accessors,
// so a row also checks which key feeds which field.
inline QString digits(const GlobalPermissions &p)
{
    QString text;
    for (PermissionState state : {p.canCreatePrivateRoom(), p.canCreatePublicRoom(),
                                  p.canSeeOtherUsersPropertiesPersonalDetails(), p.canChangePassword(),
                                  p.uiCanSeeTaskBoard(), p.uiCanSeeMeetingBoard(), p.canRenewWebApiAccessToken()})
        text += QString::number(state.toInt());
    return text;
}

inline GlobalPermissions globalFromDigits(const QString &text)
{
    auto at = [&](int i) { return static_cast<PermissionState::Value>(text.at(i).digitValue()); };
    return GlobalPermissions(at(0), at(1), at(2), at(3), at(4), at(5), at(6));
}
