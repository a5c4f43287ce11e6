#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for the texts of at most m_limit crash reports, newest first;
// administrators only.
class ServerCrashReportsRequest : public Request
{
public:
    ServerCrashReportsRequest() : Request(NetworkMessageType::ServerCrashReportsRequest) {}
    ServerCrashReportsRequest(qint32 requestId, qint32 limit);

    static ServerCrashReportsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint32 limit() const { return m_limit; }

private:
    qint32 m_limit = 0;
};

} // namespace client_server_protocol
