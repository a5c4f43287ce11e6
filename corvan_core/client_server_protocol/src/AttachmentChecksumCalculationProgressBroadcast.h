#pragma once

#include "client_server_protocol/AttachmentProgressMessage.h"

namespace client_server_protocol {

// How many bytes of a file a client has hashed before its upload; relayed
// to the room as received.
class AttachmentChecksumCalculationProgressBroadcast final
    : public AttachmentProgressMessage<AttachmentChecksumCalculationProgressBroadcast,
                                       NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast>
{
public:
    using AttachmentProgressMessage::AttachmentProgressMessage;
};

} // namespace client_server_protocol
