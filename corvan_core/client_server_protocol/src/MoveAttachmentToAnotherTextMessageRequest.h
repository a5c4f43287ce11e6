#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

namespace client_server_protocol {

// Moves an attachment to another text message.
class MoveAttachmentToAnotherTextMessageRequest : public Request
{
public:
    MoveAttachmentToAnotherTextMessageRequest()
        : Request(NetworkMessageType::MoveAttachmentToAnotherTextMessageRequest)
    {
    }

    static MoveAttachmentToAnotherTextMessageRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentIdToBeMoved() const { return m_attachmentIdToBeMoved; }
    qint64 textMessageIdToMoveInto() const { return m_textMessageIdToMoveInto; }

private:
    // Clients build this request; the server only decodes it.
    MoveAttachmentToAnotherTextMessageRequest(qint32 requestId, qint64 attachmentIdToBeMoved,
                                              qint64 textMessageIdToMoveInto);

    qint64 m_attachmentIdToBeMoved = 0;
    qint64 m_textMessageIdToMoveInto = 0;
};

// The outcome of a move; a refused move has no error reply of its own.
class MoveAttachmentToAnotherTextMessageResponse final
    : public ErrorOnlyResponse<MoveAttachmentToAnotherTextMessageResponse,
                               NetworkMessageType::MoveAttachmentToAnotherTextMessageResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
