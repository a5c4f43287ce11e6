#pragma once

#include "server_control_protocol/NetworkMessage.h"

namespace corvan_server_control_protocol {

// The control server sets the administrator account's name and password
// hash; no answer is expected.
class CreateOrUpdateAdminAccountCommand : public NetworkMessage
{
public:
    CreateOrUpdateAdminAccountCommand(); // null
    CreateOrUpdateAdminAccountCommand(const QString &userName, const QString &passwordHash,
                                      qint64 lastModifiedUtcMillis);
    ~CreateOrUpdateAdminAccountCommand() override;

    static CreateOrUpdateAdminAccountCommand fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    // The password hash shows as "***(" + its length + ")".
    QString toString() const override;

    QString userName() const { return m_userName; }
    QString passwordHash() const { return m_passwordHash; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

private:
    QString m_userName;
    QString m_passwordHash;
    qint64 m_lastModifiedUtcMillis = 0;
};

} // namespace corvan_server_control_protocol
