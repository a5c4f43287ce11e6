/*
 * Holds the data of one account to create and renders it as debug text. Only the constructor with
 * arguments clears m_isNull, and equality compares that flag too, so a default object differs from
 * one built from empty values.
 */
#include "client_server_protocol/UserToImport.h"

#include "DebugTextUtil.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace client_server_protocol {

// The two room sets are stored as given; neither is merged into the other.
UserToImport::UserToImport(const QString &userName, const QString &password, UserStatus status, bool isAdmin,
                           const UserProperties &properties, const FlatSet<qint64> &roomIds,
                           const FlatSet<qint64> &moderatedRoomIds)
    : m_isNull(false)
    , m_userName(userName)
    , m_password(password)
    , m_status(status)
    , m_isAdmin(isAdmin)
    , m_properties(properties)
    , m_roomIds(roomIds)
    , m_moderatedRoomIds(moderatedRoomIds)
{
}

QString UserToImport::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(
        QStringLiteral("client_server_protocol::UserToImport::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_userName"), m_userName);
    // The member holds the plain text, so it must stay wrapped here, or the password would appear
    // wherever this text is printed.
    builder.add(QStringLiteral("m_password"), DebugTextUtil::secret(m_password));
    builder.add(QStringLiteral("m_status.name()"), m_status.name());
    builder.addBool(QStringLiteral("m_isAdmin"), m_isAdmin);
    builder.add(QStringLiteral("m_properties.toString()"), m_properties.toString());
    builder.addInt64List(QStringLiteral("m_roomIds.list()"), m_roomIds.list());
    builder.addInt64List(QStringLiteral("m_moderatedRoomIds.list()"), m_moderatedRoomIds.list());
    return builder.toString();
}

} // namespace client_server_protocol
