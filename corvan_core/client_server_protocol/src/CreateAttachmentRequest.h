#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Creates the record of a file for a text message (-1: the sender's newest
// message in the room), in state Initial, with the size the client declares.
class CreateAttachmentRequest : public Request
{
public:
    CreateAttachmentRequest() : Request(NetworkMessageType::CreateAttachmentRequest) {}
    CreateAttachmentRequest(qint32 requestId, qint64 roomId, qint64 textMessageId, const QString &fileName,
                            qint64 fileSize);

    static CreateAttachmentRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 textMessageId() const { return m_textMessageId; }
    const QString &fileName() const { return m_fileName; }
    qint64 fileSize() const { return m_fileSize; }

private:
    qint64 m_roomId = 0;
    qint64 m_textMessageId = 0;
    QString m_fileName;
    qint64 m_fileSize = 0;
};

} // namespace client_server_protocol
