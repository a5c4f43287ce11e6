/*
 * Encodes and decodes the request to move an attachment, as three positional arguments: request
 * id, attachment id and target message id. The ids are carried as they come, with no check here
 * that they exist or are positive. A list that cannot be read is logged and gives a default
 * request with both ids 0.
 */
#include "client_server_protocol/MoveAttachmentToAnotherTextMessageRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Both ids are qint64, so swapping them at a call still compiles; the attachment comes first, here
// and on the wire.
MoveAttachmentToAnotherTextMessageRequest::MoveAttachmentToAnotherTextMessageRequest(qint32 requestId,
                                                                                     qint64 attachmentIdToBeMoved,
                                                                                     qint64 textMessageIdToMoveInto)
    : Request(NetworkMessageType::MoveAttachmentToAnotherTextMessageRequest, requestId)
    , m_attachmentIdToBeMoved(attachmentIdToBeMoved)
    , m_textMessageIdToMoveInto(textMessageIdToMoveInto)
{
}

MoveAttachmentToAnotherTextMessageRequest MoveAttachmentToAnotherTextMessageRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentIdToBeMoved = in.read<qint64>();
    const auto textMessageIdToMoveInto = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return MoveAttachmentToAnotherTextMessageRequest();
    }
    return MoveAttachmentToAnotherTextMessageRequest(requestId, attachmentIdToBeMoved, textMessageIdToMoveInto);
}

ArgList MoveAttachmentToAnotherTextMessageRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentIdToBeMoved, m_textMessageIdToMoveInto);
}

QString MoveAttachmentToAnotherTextMessageRequest::toString() const
{
    // The base builder starts the text with the type's name and the null flag; the two ids follow.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentIdToBeMoved"), QString::number(m_attachmentIdToBeMoved));
    builder.add(QStringLiteral("m_textMessageIdToMoveInto"), QString::number(m_textMessageIdToMoveInto));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(MoveAttachmentToAnotherTextMessageRequest);
// The response has no source file of its own, as its members come from ErrorOnlyResponse, so its
// line stands beside the request's.
CORVAN_MESSAGE_CLASS(MoveAttachmentToAnotherTextMessageResponse);
