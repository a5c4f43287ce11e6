/*
 * Encodes and decodes a request for several attachment records. The ids are packed into one byte
 * array, so the argument list has two entries however many ids are asked for.
 */
#include "client_server_protocol/AttachmentsRequest.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentsRequest::AttachmentsRequest(qint32 requestId, const FlatSet<qint64> &attachmentIds)
    : Request(NetworkMessageType::AttachmentsRequest, requestId)
    , m_attachmentIds(attachmentIds)
{
}

AttachmentsRequest AttachmentsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto packedIds = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentsRequest();
    }
    // A cut last id is ignored.
    return AttachmentsRequest(requestId, FlatSet<qint64>(NetworkMessageUtil::packedIdsFromByteArray(packedIds)));
}

ArgList AttachmentsRequest::toArgs() const
{
    // Packs the ids as the set holds them, not as they first came: a request decoded from 7, 3, 7
    // is written back as 3, 7, and toString reports a size of 2.
    return messageArgs(requestId(), NetworkMessageUtil::packedIdsToByteArray(m_attachmentIds.list()));
}

QString AttachmentsRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentIds.size()"), QString::number(m_attachmentIds.list().size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentsRequest);
