#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Reads a piece of an attachment's file.
class AttachmentChunkRequest : public Request
{
public:
    // The length of a request that names none: a response of this size
    // stays well inside a frame.
    static constexpr qint32 DefaultDataChunkLength = 1024000;

    AttachmentChunkRequest() : Request(NetworkMessageType::AttachmentChunkRequest) {}

    // The length is read only from a list of more than three arguments,
    // else it is DefaultDataChunkLength; it is kept as sent, and bounding
    // it is the reader's job.
    static AttachmentChunkRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 dataChunkOffset() const { return m_dataChunkOffset; }
    qint32 dataChunkLength() const { return m_dataChunkLength; }

private:
    // Clients build this request; the server only decodes it.
    AttachmentChunkRequest(qint32 requestId, qint64 attachmentId, qint64 dataChunkOffset, qint32 dataChunkLength);

    qint64 m_attachmentId = 0;
    qint64 m_dataChunkOffset = 0;
    qint32 m_dataChunkLength = 0;
};

} // namespace client_server_protocol
