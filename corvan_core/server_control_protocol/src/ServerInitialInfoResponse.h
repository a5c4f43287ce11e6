/*
 * Declares the answer that carries the server's details on top of the request id kept by Response.
 * The values are set on construction and have no setters; fromArgs() and toArgs() convert them
 * from and to the argument list.
 */
#pragma once

#include "server_control_protocol/Response.h"

namespace corvan_server_control_protocol {

// The server's process id, working directory and TCP listener address.
class ServerInitialInfoResponse : public Response
{
public:
    ServerInitialInfoResponse(); // null
    ServerInitialInfoResponse(qint32 requestId, qint64 processId, const QString &workingDirectory,
                              const QString &host, quint16 port);
    ~ServerInitialInfoResponse() override;

    static ServerInitialInfoResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 processId() const { return m_processId; }
    QString workingDirectory() const { return m_workingDirectory; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

private:
    // The initializers give a null answer defined values, which toString() prints.
    qint64 m_processId = 0;
    QString m_workingDirectory;
    QString m_host;
    // The unsigned 16-bit type allows 0 to 65535, the same range as the UInt16 item on the wire.
    quint16 m_port = 0;
};

} // namespace corvan_server_control_protocol
