#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// One checksum per room of the requester over its messages' ids and
// last-modified times, taken in pages of the given size.
class TextMessageSummaryChecksumsRequest final
    : public RoomSyncChecksumsRequest<TextMessageSummaryChecksumsRequest, TextMessageSyncKind>
{
public:
    using RoomSyncChecksumsRequest::RoomSyncChecksumsRequest;

    qint32 textMessagesPerPage() const { return perPage(); }
};

} // namespace client_server_protocol
