#pragma once

#include "client_server_protocol/InvitationFamily.h"

namespace client_server_protocol {

// Tells the inviting user that the invited user declined.
class InviteDeclinedEvent final : public InvitationEvent<InviteDeclinedEvent, NetworkMessageType::InviteDeclinedEvent, InvitationParty::Recipient>
{
public:
    using InvitationEvent::InvitationEvent;
};

} // namespace client_server_protocol
