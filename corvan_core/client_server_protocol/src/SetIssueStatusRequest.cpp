/*
 * Encodes, decodes and prints a request to give an issue a new status. The status crosses as a
 * small integer and is turned back into an IssueStatus only after all the reads have succeeded.
 */
#include "client_server_protocol/SetIssueStatusRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetIssueStatusRequest::SetIssueStatusRequest(qint32 requestId, qint64 textMessageId, IssueStatus issueStatus)
    : Request(NetworkMessageType::SetIssueStatusRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_issueStatus(issueStatus)
{
}

SetIssueStatusRequest SetIssueStatusRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageId = in.read<qint64>();
    const auto issueStatus = in.read<qint8>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The fallback has message id -1 and status Backlog. Backlog is also a status a client can
        // ask for, so the status alone doesn't show that decoding failed.
        return SetIssueStatusRequest();
    }
    return SetIssueStatusRequest(requestId, textMessageId, IssueStatus::fromInt(issueStatus));
}

ArgList SetIssueStatusRequest::toArgs() const
{
    // The status must be encoded so that fromArgs() can read it as a qint8.
    return messageArgs(requestId(), m_textMessageId, m_issueStatus);
}

QString SetIssueStatusRequest::toString() const
{
    // No null-flag pair: a null request prints its fields too.
    ToStringBuilder builder(type().name());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_issueStatus.name()"), m_issueStatus.name());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetIssueStatusRequest);
CORVAN_MESSAGE_CLASS(SetIssueStatusResponse);
