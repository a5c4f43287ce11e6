#pragma once

#include "client_server_protocol/Response.h"

#include <QByteArray>

namespace client_server_protocol {

// A piece of an attachment's file, shorter than asked at the file's end;
// a read that failed is told by the error.
class AttachmentChunkResponse : public Response
{
public:
    AttachmentChunkResponse() : Response(NetworkMessageType::AttachmentChunkResponse) {}
    AttachmentChunkResponse(qint32 requestId, const ResponseError &error, qint64 attachmentId, qint64 offset,
                            const QByteArray &data);

    static AttachmentChunkResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 offset() const { return m_offset; }
    // Shared with the buffer it was read into, never copied.
    const QByteArray &data() const { return m_data; }

private:
    qint64 m_attachmentId = 0;
    qint64 m_offset = 0;
    QByteArray m_data;
};

} // namespace client_server_protocol
