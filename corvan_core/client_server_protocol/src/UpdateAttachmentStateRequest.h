#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

#include "AttachmentState.h"

namespace client_server_protocol {

// Reports the progress of the client's side of an upload as the attachment's new state.
class UpdateAttachmentStateRequest : public Request
{
public:
    UpdateAttachmentStateRequest() : Request(NetworkMessageType::UpdateAttachmentStateRequest) {}

    static UpdateAttachmentStateRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    AttachmentState attachmentState() const { return m_attachmentState; }

private:
    // Clients build this request; the server only decodes it.
    UpdateAttachmentStateRequest(qint32 requestId, qint64 attachmentId, AttachmentState attachmentState);

    qint64 m_attachmentId = 0;
    AttachmentState m_attachmentState = AttachmentState::Initial;
};

// The outcome of a state change; also the error reply to a refused UpdateAttachmentStateRequest.
class UpdateAttachmentStateResponse final
    : public ErrorOnlyResponse<UpdateAttachmentStateResponse, NetworkMessageType::UpdateAttachmentStateResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
