#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// The complete set of users allowed from now on to control the sender's
// shared screen in a room; an empty set withdraws every grant of the room.
class SetRemoteControlEnabledRequest : public Request
{
public:
    SetRemoteControlEnabledRequest() : Request(NetworkMessageType::SetRemoteControlEnabledRequest) {}

    // The user ids are sorted and cleared of repeats.
    static SetRemoteControlEnabledRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64> &enabledUserIds() const { return m_enabledUserIds; }

private:
    // Clients build this request; the server only decodes it.
    SetRemoteControlEnabledRequest(qint32 requestId, qint64 roomId, const FlatSet<qint64> &enabledUserIds);

    qint64 m_roomId = -1;
    FlatSet<qint64> m_enabledUserIds;
};

// The outcome of a grant; also the error reply to a refused
// SetRemoteControlEnabledRequest.
class SetRemoteControlEnabledResponse final
    : public ErrorOnlyResponse<SetRemoteControlEnabledResponse, NetworkMessageType::SetRemoteControlEnabledResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
