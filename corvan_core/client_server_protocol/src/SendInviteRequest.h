#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/InvitationFamily.h"

namespace client_server_protocol {

// Invites a user to a room.
class SendInviteRequest final : public InvitationRequest<SendInviteRequest, NetworkMessageType::SendInviteRequest, InvitationParty::Recipient>
{
public:
    using InvitationRequest::InvitationRequest;
};

// Only ever the error reply to a refused SendInviteRequest.
class SendInviteResponse final : public ErrorOnlyResponse<SendInviteResponse, NetworkMessageType::SendInviteResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
