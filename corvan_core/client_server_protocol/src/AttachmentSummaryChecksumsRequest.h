#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// One checksum per room of the requester over its attachments' ids and
// last-modified times, taken in pages of the given size.
class AttachmentSummaryChecksumsRequest final
    : public RoomSyncChecksumsRequest<AttachmentSummaryChecksumsRequest, AttachmentSyncKind>
{
public:
    using RoomSyncChecksumsRequest::RoomSyncChecksumsRequest;

    qint32 attachmentsPerPage() const { return perPage(); }
};

} // namespace client_server_protocol
