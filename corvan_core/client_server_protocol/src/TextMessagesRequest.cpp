/*
 * Carries a request for messages by id to and from wire arguments. The ids are packed into one
 * byte array, so the message has two arguments whatever their number. toArgs packs the set's list
 * and fromArgs rebuilds the set from the unpacked ids.
 */
#include "client_server_protocol/TextMessagesRequest.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessagesRequest::TextMessagesRequest(qint32 requestId, const FlatSet<qint64> &textMessageIds)
    : Request(NetworkMessageType::TextMessagesRequest, requestId)
    , m_textMessageIds(textMessageIds)
{
}

TextMessagesRequest TextMessagesRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto packedIds = in.read<QByteArray>();
    // Only unreadable arguments lead to the default-constructed request. Unpacking the ids reports
    // no failure here, so its result is used as it comes.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessagesRequest();
    }
    // A cut last id is ignored.
    return TextMessagesRequest(requestId, FlatSet<qint64>(NetworkMessageUtil::packedIdsFromByteArray(packedIds)));
}

ArgList TextMessagesRequest::toArgs() const
{
    return messageArgs(requestId(), NetworkMessageUtil::packedIdsToByteArray(m_textMessageIds.list()));
}

QString TextMessagesRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_textMessageIds.size()"), QString::number(m_textMessageIds.list().size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessagesRequest);
