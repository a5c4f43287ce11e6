#pragma once

#include "PushNotificationTarget.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The content of one push for one device session, written as a JSON object
// of strings: what the mobile client receives, in the clear or encrypted
// with the session's key.
class PushPayload
{
public:
    virtual ~PushPayload() = default;

    virtual QString toString() const;
    virtual QJsonObject toJson() const;

    quint8 type() const { return m_type; }
    const QByteArray &serverId() const { return m_serverId; }
    qint64 recipientUserId() const { return m_recipientUserId; }

protected:
    PushPayload(quint8 type, const PushNotificationTarget &target, qint64 recipientUserId);
    PushPayload(const PushPayload &) = default;
    PushPayload &operator=(const PushPayload &) = default;

    // The server id as the payloads write it: lower-case hexadecimal.
    QString serverIdHex() const { return QString::fromLatin1(m_serverId.toHex()); }

private:
    quint8 m_type;
    QByteArray m_serverId;
    qint64 m_recipientUserId;
};
