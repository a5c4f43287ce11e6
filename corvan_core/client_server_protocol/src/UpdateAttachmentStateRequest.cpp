/*
 * Encodes and decodes the request that sets an attachment's state, sent as request id, attachment
 * id and state in that order. The matching response has its CORVAN_MESSAGE_CLASS line here too, as
 * its class adds nothing to the ErrorOnlyResponse template.
 */
#include "client_server_protocol/UpdateAttachmentStateRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UpdateAttachmentStateRequest::UpdateAttachmentStateRequest(qint32 requestId, qint64 attachmentId,
                                                           AttachmentState attachmentState)
    : Request(NetworkMessageType::UpdateAttachmentStateRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_attachmentState(attachmentState)
{
}

UpdateAttachmentStateRequest UpdateAttachmentStateRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    // The state is read as a plain qint8 number and becomes an AttachmentState further down.
    const auto attachmentState = in.read<qint8>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UpdateAttachmentStateRequest();
    }
    // The conversion waits until the error check has passed, so a failed read never reaches
    // AttachmentState::fromInt(). What an unknown number becomes is up to that function.
    return UpdateAttachmentStateRequest(requestId, attachmentId, AttachmentState::fromInt(attachmentState));
}

ArgList UpdateAttachmentStateRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentId, m_attachmentState);
}

QString UpdateAttachmentStateRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.add(QStringLiteral("m_attachmentState.name()"), m_attachmentState.name());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UpdateAttachmentStateRequest);
CORVAN_MESSAGE_CLASS(UpdateAttachmentStateResponse);
