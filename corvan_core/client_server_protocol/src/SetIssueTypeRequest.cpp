/*
 * Encodes, decodes and prints a request to change an issue's type. It takes the type as a qint8 in
 * third place, after the request id and message id, and converts it through IssueType::fromInt().
 */
#include "client_server_protocol/SetIssueTypeRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetIssueTypeRequest::SetIssueTypeRequest(qint32 requestId, qint64 textMessageId, IssueType issueType)
    : Request(NetworkMessageType::SetIssueTypeRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_issueType(issueType)
{
}

SetIssueTypeRequest SetIssueTypeRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageId = in.read<qint64>();
    const auto issueType = in.read<qint8>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // Message id -1 marks this fallback; its type, Task, looks like that of an ordinary
        // request.
        return SetIssueTypeRequest();
    }
    return SetIssueTypeRequest(requestId, textMessageId, IssueType::fromInt(issueType));
}

ArgList SetIssueTypeRequest::toArgs() const
{
    // Order matters: swapping the two ids here would make fromArgs() read them into the wrong
    // fields.
    return messageArgs(requestId(), m_textMessageId, m_issueType);
}

QString SetIssueTypeRequest::toString() const
{
    // No null-flag pair: a null request prints its fields too.
    ToStringBuilder builder(type().name());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_issueType.name()"), m_issueType.name());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetIssueTypeRequest);
CORVAN_MESSAGE_CLASS(SetIssueTypeResponse);
