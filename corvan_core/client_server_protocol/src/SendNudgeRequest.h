#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Nudges the named users in a room.
class SendNudgeRequest : public Request
{
public:
    SendNudgeRequest() : Request(NetworkMessageType::SendNudgeRequest) {}

    // The user ids are sorted and cleared of repeats.
    static SendNudgeRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64> &userIds() const { return m_userIds; }

private:
    // Clients build this request; the server only decodes it.
    SendNudgeRequest(qint32 requestId, qint64 roomId, const FlatSet<qint64> &userIds);

    qint64 m_roomId = 0;
    FlatSet<qint64> m_userIds;
};

// The outcome of a nudge, sent after its events; also the error reply to a
// refused SendNudgeRequest.
class SendNudgeResponse final : public ErrorOnlyResponse<SendNudgeResponse, NetworkMessageType::SendNudgeResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
