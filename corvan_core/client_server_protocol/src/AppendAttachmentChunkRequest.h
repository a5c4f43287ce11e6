#pragma once

#include "client_server_protocol/Request.h"

#include <QByteArray>

namespace client_server_protocol {

// One chunk of an attachment's file, uploaded in order.
class AppendAttachmentChunkRequest : public Request
{
public:
    AppendAttachmentChunkRequest() : Request(NetworkMessageType::AppendAttachmentChunkRequest) {}

    static AppendAttachmentChunkRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 chunkOffset() const { return m_chunkOffset; }
    // Shared, never copied: the chunk's bytes as they were read out of the
    // frame.
    const QByteArray &chunkData() const { return m_chunkData; }

private:
    // Clients build this request; the server only decodes it.
    AppendAttachmentChunkRequest(qint32 requestId, qint64 attachmentId, qint64 chunkOffset,
                                 const QByteArray &chunkData);

    qint64 m_attachmentId = 0;
    qint64 m_chunkOffset = 0;
    QByteArray m_chunkData;
};

} // namespace client_server_protocol
