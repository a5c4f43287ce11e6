/*
 * Carries the new content of an existing text message between its object form and a list of six
 * arguments. fromArgs() reads them in the order toArgs() writes them, turns the two type numbers
 * into their types and hands everything to the constructor; one bad argument discards the whole
 * request.
 */
#include "client_server_protocol/UpdateTextMessageRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UpdateTextMessageRequest::UpdateTextMessageRequest(qint32 requestId, qint64 textMessageId,
                                                   TextMessageType textMessageType, TextMarkupType textMarkupType,
                                                   const QString &text, const QByteArray &properties)
    : Request(NetworkMessageType::UpdateTextMessageRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_textMessageType(textMessageType)
    , m_textMarkupType(textMarkupType)
    , m_text(text)
    , m_properties(properties)
{
}

UpdateTextMessageRequest UpdateTextMessageRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageId = in.read<qint64>();
    // The message type is read as a qint16 while the markup type below is a qint8; each width must
    // match what toArgs() writes for that type.
    const auto textMessageType = in.read<qint16>();
    const auto textMarkupType = in.read<qint8>();
    const auto text = in.read<QString>();
    const auto properties = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UpdateTextMessageRequest();
    }
    // The type numbers are converted only here, after the error check, so values from a failed
    // read are never interpreted.
    return UpdateTextMessageRequest(requestId, textMessageId, TextMessageType::fromInt(textMessageType),
                                    TextMarkupType::fromInt(textMarkupType), text, properties);
}

ArgList UpdateTextMessageRequest::toArgs() const
{
    return messageArgs(requestId(), m_textMessageId, m_textMessageType, m_textMarkupType, m_text, m_properties);
}

QString UpdateTextMessageRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_textMessageType.name()"), m_textMessageType.name());
    builder.add(QStringLiteral("m_textMarkupType.name()"), m_textMarkupType.name());
    builder.add(QStringLiteral("m_text"), m_text);
    // The properties are an opaque byte array, so just their size goes into the text.
    builder.add(QStringLiteral("m_properties.size()"), QString::number(m_properties.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UpdateTextMessageRequest);
