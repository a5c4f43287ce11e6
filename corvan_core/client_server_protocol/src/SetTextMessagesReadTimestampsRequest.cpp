/*
 * Encodes, decodes and prints a request that marks messages as read, holding two parallel lists:
 * message ids and read times. fromArgs accepts the form with two arguments as well as the one with
 * three, and checks that the lists fit together before it builds the object. Both kinds of bad
 * input are logged and give a default-constructed request.
 */
#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The list lengths are not compared here, only in fromArgs, so a caller that passes times must
// supply one per id.
SetTextMessagesReadTimestampsRequest::SetTextMessagesReadTimestampsRequest(qint32 requestId,
                                                                           const QList<qint64> &textMessageIds,
                                                                           const QList<qint64> &readTimestamps)
    : Request(NetworkMessageType::SetTextMessagesReadTimestampsRequest, requestId)
    , m_textMessageIds(textMessageIds)
    , m_readTimestamps(readTimestamps)
{
}

SetTextMessagesReadTimestampsRequest SetTextMessagesReadTimestampsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageIds = in.read<QList<qint64>>();
    // Older clients send no read times.
    const auto readTimestamps = args.size() >= 3 ? in.read<QList<qint64>>() : QList<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetTextMessagesReadTimestampsRequest();
    }
    // Times belong to ids by position. With 3 ids, 3 times or none pass, but 2 times are refused.
    if (!readTimestamps.isEmpty() && readTimestamps.size() != textMessageIds.size()) {
        qCritical() << "Wrong readTimestamps size";
        return SetTextMessagesReadTimestampsRequest();
    }
    return SetTextMessagesReadTimestampsRequest(requestId, textMessageIds, readTimestamps);
}

ArgList SetTextMessagesReadTimestampsRequest::toArgs() const
{
    // Three arguments are written even when there are no times; fromArgs treats an empty third
    // list like an absent one.
    return messageArgs(requestId(), m_textMessageIds, m_readTimestamps);
}

QString SetTextMessagesReadTimestampsRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_textMessageIds.size()"), QString::number(m_textMessageIds.size()));
    builder.add(QStringLiteral("m_readTimestamps.size()"), QString::number(m_readTimestamps.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetTextMessagesReadTimestampsRequest);
CORVAN_MESSAGE_CLASS(SetTextMessagesReadTimestampsResponse);
