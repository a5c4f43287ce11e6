#pragma once

#include "ClientType.h"

#include <QByteArray>
#include <QString>

// One session as clients see it when sessions are listed: named by the
// hash of its id, never by the id itself.
class UserSessionInfo
{
public:
    UserSessionInfo() = default;
    UserSessionInfo(const QByteArray &userSessionIdHash, qint64 userSessionCreatedUtcInMillis,
                    quint32 clientIpV4Address, ClientType clientType);

    bool isNull() const { return m_isNull; }
    const QByteArray &userSessionIdHash() const { return m_userSessionIdHash; }
    qint64 userSessionCreatedUtcInMillis() const { return m_userSessionCreatedUtcInMillis; }
    quint32 clientIpV4Address() const { return m_clientIpV4Address; }
    ClientType clientType() const { return m_clientType; }

    QString toString() const;

private:
    bool m_isNull = true;
    QByteArray m_userSessionIdHash;
    qint64 m_userSessionCreatedUtcInMillis = 0;
    quint32 m_clientIpV4Address = 0;
    ClientType m_clientType = ClientType::Unknown;
};
