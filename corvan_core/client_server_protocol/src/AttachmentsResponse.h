/*
 * Declares the answer that brings attachment records back as a set, under the id of the request.
 */
#pragma once

#include "client_server_protocol/Response.h"

#include "AttachmentSet.h"

namespace client_server_protocol {

// The attachment records asked for. Its error never travels.
class AttachmentsResponse : public Response
{
public:
    AttachmentsResponse() : Response(NetworkMessageType::AttachmentsResponse) {}
    AttachmentsResponse(qint32 requestId, const AttachmentSet &attachments);

    static AttachmentsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    // Refers to the set inside the response, so it must not outlive it; copy the set to keep it.
    const AttachmentSet &attachments() const { return m_attachments; }

private:
    AttachmentSet m_attachments;
};

} // namespace client_server_protocol
