#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/InvitationFamily.h"

namespace client_server_protocol {

// Declines the invitation of a user to a room.
class DeclineInviteRequest final : public InvitationRequest<DeclineInviteRequest, NetworkMessageType::DeclineInviteRequest, InvitationParty::Sender>
{
public:
    using InvitationRequest::InvitationRequest;
};

// Only ever the error reply to a refused DeclineInviteRequest.
class DeclineInviteResponse final : public ErrorOnlyResponse<DeclineInviteResponse, NetworkMessageType::DeclineInviteResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
