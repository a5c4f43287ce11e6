#pragma once

#include "client_server_protocol/Response.h"

#include <QStringList>

namespace client_server_protocol {

// One text per crash report: "File: ", its path, a blank line, its
// contents. No error on the wire.
class ServerCrashReportsResponse : public Response
{
public:
    ServerCrashReportsResponse() : Response(NetworkMessageType::ServerCrashReportsResponse) {}
    ServerCrashReportsResponse(qint32 requestId, const QStringList &crashReports);

    static ServerCrashReportsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QStringList crashReports() const { return m_crashReports; }

private:
    QStringList m_crashReports;
};

} // namespace client_server_protocol
