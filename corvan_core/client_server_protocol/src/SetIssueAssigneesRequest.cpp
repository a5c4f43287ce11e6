/*
 * Encodes, decodes and prints a request that names an issue by its message id and gives the user
 * ids of its assignees. In memory the ids are a FlatSet, while the argument list carries them as a
 * plain QList, so each direction converts once. A list that can't be read is logged and gives a
 * default-built request.
 */
#include "client_server_protocol/SetIssueAssigneesRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetIssueAssigneesRequest::SetIssueAssigneesRequest(qint32 requestId, qint64 textMessageId,
                                                   const FlatSet<qint64> &issueAssigneesUserIds)
    : Request(NetworkMessageType::SetIssueAssigneesRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_issueAssigneesUserIds(issueAssigneesUserIds)
{
}

SetIssueAssigneesRequest SetIssueAssigneesRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageId = in.read<qint64>();
    const auto issueAssigneesUserIds = in.read<QList<qint64>>();
    // Only a read error is turned away here; the ids themselves aren't checked.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetIssueAssigneesRequest();
    }
    return SetIssueAssigneesRequest(requestId, textMessageId, FlatSet<qint64>(issueAssigneesUserIds));
}

ArgList SetIssueAssigneesRequest::toArgs() const
{
    // list() gives the QList<qint64> that fromArgs() reads back as its third argument.
    return messageArgs(requestId(), m_textMessageId, m_issueAssigneesUserIds.list());
}

QString SetIssueAssigneesRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.addInt64List(QStringLiteral("m_issueAssigneesUserIds"), m_issueAssigneesUserIds.list());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetIssueAssigneesRequest);
CORVAN_MESSAGE_CLASS(SetIssueAssigneesResponse);
