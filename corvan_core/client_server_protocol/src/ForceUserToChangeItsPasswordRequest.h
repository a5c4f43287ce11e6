#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Resets an account's password to a temporary one that its user must
// change.
class ForceUserToChangeItsPasswordRequest : public Request
{
public:
    ForceUserToChangeItsPasswordRequest() : Request(NetworkMessageType::ForceUserToChangeItsPasswordRequest) {}
    ForceUserToChangeItsPasswordRequest(qint32 requestId, qint64 userId);

    static ForceUserToChangeItsPasswordRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }

private:
    qint64 m_userId = 0;
};

} // namespace client_server_protocol
