#pragma once

#include "client_server_protocol/InvitationFamily.h"

namespace client_server_protocol {

// Tells an invited user who invites him to which room.
class InviteReceivedEvent final : public InvitationEvent<InviteReceivedEvent, NetworkMessageType::InviteReceivedEvent, InvitationParty::Sender>
{
public:
    using InvitationEvent::InvitationEvent;
};

} // namespace client_server_protocol
