#pragma once

#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Attachment records by their ids.
class AttachmentsRequest : public Request
{
public:
    AttachmentsRequest() : Request(NetworkMessageType::AttachmentsRequest) {}
    AttachmentsRequest(qint32 requestId, const FlatSet<qint64> &attachmentIds);

    // The ids travel packed; they are sorted and cleared of repeats.
    static AttachmentsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const FlatSet<qint64> &attachmentIds() const { return m_attachmentIds; }

private:
    FlatSet<qint64> m_attachmentIds;
};

} // namespace client_server_protocol
