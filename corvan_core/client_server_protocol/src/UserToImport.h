#pragma once

#include "FlatSet.h"
#include "UserProperties.h"
#include "UserStatus.h"

#include <QString>

namespace client_server_protocol {

// One user to create by an import: the account, its password in plain text
// (only its hash is stored) and the rooms to join as member or moderator.
class UserToImport
{
public:
    UserToImport() = default;
    UserToImport(const QString &userName, const QString &password, UserStatus status, bool isAdmin,
                 const UserProperties &properties, const FlatSet<qint64> &roomIds,
                 const FlatSet<qint64> &moderatedRoomIds);

    bool isNull() const { return m_isNull; }
    const QString &userName() const { return m_userName; }
    const QString &password() const { return m_password; }
    UserStatus status() const { return m_status; }
    bool isAdmin() const { return m_isAdmin; }
    const UserProperties &properties() const { return m_properties; }
    const FlatSet<qint64> &roomIds() const { return m_roomIds; }
    const FlatSet<qint64> &moderatedRoomIds() const { return m_moderatedRoomIds; }

    // The password shows only its length.
    QString toString() const;

    friend bool operator==(const UserToImport &, const UserToImport &) = default;

private:
    bool m_isNull = true;
    QString m_userName;
    QString m_password;
    UserStatus m_status = UserStatus::Active;
    bool m_isAdmin = false;
    UserProperties m_properties;
    FlatSet<qint64> m_roomIds;
    FlatSet<qint64> m_moderatedRoomIds;
};

} // namespace client_server_protocol
