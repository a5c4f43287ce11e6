#pragma once

#include "client_server_protocol/InvitationFamily.h"

namespace client_server_protocol {

// Tells the inviting user that the invited user accepted.
class InviteAcceptedEvent final : public InvitationEvent<InviteAcceptedEvent, NetworkMessageType::InviteAcceptedEvent, InvitationParty::Recipient>
{
public:
    using InvitationEvent::InvitationEvent;
};

} // namespace client_server_protocol
