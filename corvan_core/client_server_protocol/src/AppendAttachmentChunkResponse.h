#pragma once

#include "client_server_protocol/AppendAttachmentChunkError.h"
#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The outcome of one appended chunk. It travels in the chunk error alone:
// the response's own error is always NoError.
class AppendAttachmentChunkResponse : public Response
{
public:
    AppendAttachmentChunkResponse() : Response(NetworkMessageType::AppendAttachmentChunkResponse) {}
    AppendAttachmentChunkResponse(qint32 requestId, qint64 attachmentId, AppendAttachmentChunkError chunkError);

    // The chunk error is read only when an argument follows the id, else
    // it is NoError; the error bytes in the second argument are not looked
    // at.
    static AppendAttachmentChunkResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    AppendAttachmentChunkError chunkError() const { return m_chunkError; }

private:
    qint64 m_attachmentId = 0;
    AppendAttachmentChunkError m_chunkError = AppendAttachmentChunkError::NoError;
};

} // namespace client_server_protocol
