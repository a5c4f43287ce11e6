#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include <QByteArray>

namespace client_server_protocol {

// Places a one-to-one call in a room: the callee's sessions are rung. The
// call id is the caller's own choice and opaque to the server.
class StartCallRequest : public Request
{
public:
    StartCallRequest() : Request(NetworkMessageType::StartCallRequest) {}

    static StartCallRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QByteArray &callId() const { return m_callId; }
    qint64 roomId() const { return m_roomId; }
    qint64 calleeUserId() const { return m_calleeUserId; }

private:
    // Clients build this request; the server only decodes it.
    StartCallRequest(qint32 requestId, const QByteArray &callId, qint64 roomId, qint64 calleeUserId);

    QByteArray m_callId;
    qint64 m_roomId = 0;
    qint64 m_calleeUserId = 0;
};

// Whether the callee was reached; also the error reply to a refused
// StartCallRequest.
class StartCallResponse final : public ErrorOnlyResponse<StartCallResponse, NetworkMessageType::StartCallResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
