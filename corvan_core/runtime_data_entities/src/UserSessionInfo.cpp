/*
 * Builds a session's list entry and renders it as one line of debug text. The line holds the hash
 * in hex, the creation time as raw UTC milliseconds, the address in dotted form and the client
 * type as its number. A default-built entry prints through the same path, with m_isNull true and
 * four zeros for the address.
 */
#include "UserSessionInfo.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace {

// Dotted decimal, most significant byte first.
QString dottedIpV4(quint32 address)
{
    // Each shift and mask leaves one byte: 0x01020304 gives 1, 2, 3 and 4, hence 1.2.3.4.
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xff)
        .arg((address >> 16) & 0xff)
        .arg((address >> 8) & 0xff)
        .arg(address & 0xff);
}

} // namespace

UserSessionInfo::UserSessionInfo(const QByteArray &userSessionIdHash, qint64 userSessionCreatedUtcInMillis,
                                 quint32 clientIpV4Address, ClientType clientType)
    : m_isNull(false)
    , m_userSessionIdHash(userSessionIdHash)
    , m_userSessionCreatedUtcInMillis(userSessionCreatedUtcInMillis)
    , m_clientIpV4Address(clientIpV4Address)
    , m_clientType(clientType)
{
}

QString UserSessionInfo::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserSessionInfo::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.addHex(QStringLiteral("m_userSessionIdHash"), m_userSessionIdHash);
    builder.add(QStringLiteral("m_userSessionCreatedUtcInMillis"), QString::number(m_userSessionCreatedUtcInMillis));
    builder.add(QStringLiteral("m_clientIpV4Address"), dottedIpV4(m_clientIpV4Address));
    builder.add(QStringLiteral("m_clientType"), QString::number(m_clientType.toInt()));
    return builder.toString();
}
