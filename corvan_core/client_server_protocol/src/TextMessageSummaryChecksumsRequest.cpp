/*
 * Carries a request for per-room message checksums to and from wire arguments. It names no room
 * and holds only the request id and the page size the checksums are based on. fromArgs and toArgs
 * must keep the same field order, and arguments that cannot be read are logged and replaced by a
 * default-constructed request.
 */
#include "client_server_protocol/TextMessageSummaryChecksumsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

constexpr qint32 TextMessageSummaryChecksumsRequestDefaultPerPage = 10;

} // namespace

TextMessageSummaryChecksumsRequest::TextMessageSummaryChecksumsRequest(qint32 requestId, qint32 textMessagesPerPage)
    : Request(NetworkMessageType::TextMessageSummaryChecksumsRequest, requestId)
    , m_textMessagesPerPage(textMessagesPerPage)
{
}

TextMessageSummaryChecksumsRequest TextMessageSummaryChecksumsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // Only a list of exactly two arguments has its page size read. The single argument 7 gives
    // request 7 with a page size of 10, while 7, 50 gives a page size of 50. toArgs writes the
    // size in every case, so a default filled in here becomes explicit when the request is encoded
    // again.
    const auto textMessagesPerPage
        = args.size() == 2 ? in.read<qint32>() : TextMessageSummaryChecksumsRequestDefaultPerPage;
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageSummaryChecksumsRequest();
    }
    return TextMessageSummaryChecksumsRequest(requestId, textMessagesPerPage);
}

ArgList TextMessageSummaryChecksumsRequest::toArgs() const
{
    return messageArgs(requestId(), m_textMessagesPerPage);
}

QString TextMessageSummaryChecksumsRequest::toString() const
{
    // Labelled "isNull()", the flag is never dropped: a null request prints
    // its fields too.
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("isNull()"), isNull());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_textMessagesPerPage"), QString::number(m_textMessagesPerPage));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageSummaryChecksumsRequest);
