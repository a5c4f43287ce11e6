/*
 * Carries a request for the pages of one room's messages to and from its wire arguments. fromArgs
 * reads request id, room id and page size in the order toArgs writes them, so a field moved in one
 * has to move in the other. A failed read is logged and gives back a default-constructed request,
 * so the caller gets an object either way.
 */
#include "client_server_protocol/TextMessagePagesRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

constexpr qint32 TextMessagePagesRequestDefaultPerPage = 10;

} // namespace

TextMessagePagesRequest::TextMessagePagesRequest(qint32 requestId, qint64 roomId, qint32 textMessagesPerPage)
    : Request(NetworkMessageType::TextMessagePagesRequest, requestId)
    , m_roomId(roomId)
    , m_textMessagesPerPage(textMessagesPerPage)
{
}

TextMessagePagesRequest TextMessagePagesRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    // The page size may be left out, so it has to stay the last argument. Arguments 7, 42 give
    // request 7, room 42 and a page size of 10; arguments 7, 42, 25 give a page size of 25.
    const auto textMessagesPerPage = args.size() == 3 ? in.read<qint32>() : TextMessagePagesRequestDefaultPerPage;
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessagePagesRequest();
    }
    return TextMessagePagesRequest(requestId, roomId, textMessagesPerPage);
}

ArgList TextMessagePagesRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_textMessagesPerPage);
}

QString TextMessagePagesRequest::toString() const
{
    // Labelled "isNull()", the flag is never dropped: a null request prints
    // its fields too.
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("isNull()"), isNull());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_textMessagesPerPage"), QString::number(m_textMessagesPerPage));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessagePagesRequest);
