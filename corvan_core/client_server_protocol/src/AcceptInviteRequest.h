#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/InvitationFamily.h"

namespace client_server_protocol {

// Accepts the invitation of a user to a room.
class AcceptInviteRequest final : public InvitationRequest<AcceptInviteRequest, NetworkMessageType::AcceptInviteRequest, InvitationParty::Sender>
{
public:
    using InvitationRequest::InvitationRequest;
};

// Only ever the error reply to a refused AcceptInviteRequest.
class AcceptInviteResponse final : public ErrorOnlyResponse<AcceptInviteResponse, NetworkMessageType::AcceptInviteResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
