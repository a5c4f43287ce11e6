/*
 * Reads and writes the request for a test mail as two arguments, the request id and then the
 * recipient's address. The address is taken as plain text; nothing here checks its form.
 */
#include "client_server_protocol/SendTestEmailRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SendTestEmailRequest::SendTestEmailRequest(qint32 requestId, const QString &recipientEmailAddress)
    : Request(NetworkMessageType::SendTestEmailRequest, requestId)
    , m_recipientEmailAddress(recipientEmailAddress)
{
}

SendTestEmailRequest SendTestEmailRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto recipientEmailAddress = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SendTestEmailRequest();
    }
    return SendTestEmailRequest(requestId, recipientEmailAddress);
}

ArgList SendTestEmailRequest::toArgs() const
{
    return messageArgs(requestId(), m_recipientEmailAddress);
}

// No m_isNull pair: a null request prints its pairs too.
QString SendTestEmailRequest::toString() const
{
    // This starts from a bare builder instead of debugTextBuilder, so the type name and the
    // request id have to be put in by hand.
    ToStringBuilder builder(type().name());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_recipientEmailAddress"), m_recipientEmailAddress);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SendTestEmailRequest);
