#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Attaches a new connection to the user session that an earlier login
// made, named by the session's id.
class InitConnectionRequest : public Request
{
public:
    InitConnectionRequest() : Request(NetworkMessageType::InitConnectionRequest) {}
    InitConnectionRequest(qint32 requestId, const QByteArray &userSessionId);

    static InitConnectionRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QByteArray userSessionId() const { return m_userSessionId; }

private:
    QByteArray m_userSessionId;
};

} // namespace client_server_protocol
