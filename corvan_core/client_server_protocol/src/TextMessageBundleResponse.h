#pragma once

#include "client_server_protocol/Response.h"

#include "AttachmentSet.h"
#include "TextMessageSet.h"

namespace client_server_protocol {

// The messages of the rooms asked for, with their attachments. Its error
// never travels; the handler keeps the sets within the frame limit.
class TextMessageBundleResponse : public Response
{
public:
    TextMessageBundleResponse() : Response(NetworkMessageType::TextMessageBundleResponse) {}
    TextMessageBundleResponse(qint32 requestId, const TextMessageSet &textMessages, const AttachmentSet &attachments);

    static TextMessageBundleResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const TextMessageSet &textMessages() const { return m_textMessages; }
    const AttachmentSet &attachments() const { return m_attachments; }

private:
    TextMessageSet m_textMessages;
    AttachmentSet m_attachments;
};

} // namespace client_server_protocol
