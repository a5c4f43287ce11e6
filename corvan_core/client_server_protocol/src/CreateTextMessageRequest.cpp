/*
 * Carries a new message's place, kind, text and properties through an argument list and back. The
 * message type and markup type travel as small integers but live in the object as TextMessageType
 * and TextMarkupType, so fromArgs() converts them while toArgs() hands them over as they are. The
 * list has seven items whose order and widths both methods share.
 */
#include "client_server_protocol/CreateTextMessageRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CreateTextMessageRequest::CreateTextMessageRequest(qint32 requestId, qint64 roomId, qint64 parentTextMessageId,
                                                   TextMessageType textMessageType, TextMarkupType textMarkupType,
                                                   const QString &text, const QByteArray &properties)
    : Request(NetworkMessageType::CreateTextMessageRequest, requestId)
    , m_roomId(roomId)
    , m_parentTextMessageId(parentTextMessageId)
    , m_textMessageType(textMessageType)
    , m_textMarkupType(textMarkupType)
    , m_text(text)
    , m_properties(properties)
{
}

CreateTextMessageRequest CreateTextMessageRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    // This has the same type as the room id before it, so exchanging the two reads would go
    // unnoticed.
    const auto parentTextMessageId = in.read<qint64>();
    // The widths differ, qint16 here and qint8 next, and must match what messageArgs() writes for
    // the two types.
    const auto textMessageType = in.read<qint16>();
    const auto textMarkupType = in.read<qint8>();
    const auto text = in.read<QString>();
    const auto properties = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return CreateTextMessageRequest();
    }
    // The conversion waits until the check has passed, so fromInt() is not given the leftover of a
    // failed read.
    return CreateTextMessageRequest(requestId, roomId, parentTextMessageId, TextMessageType::fromInt(textMessageType),
                                    TextMarkupType::fromInt(textMarkupType), text, properties);
}

ArgList CreateTextMessageRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_parentTextMessageId, m_textMessageType, m_textMarkupType, m_text,
                       m_properties);
}

QString CreateTextMessageRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_parentTextMessageId"), QString::number(m_parentTextMessageId));
    builder.add(QStringLiteral("m_textMessageType.name()"), m_textMessageType.name());
    builder.add(QStringLiteral("m_textMarkupType.name()"), m_textMarkupType.name());
    builder.add(QStringLiteral("m_text"), m_text);
    // Only the size of the blob is printed: 120 bytes of properties show as 120, whatever they
    // hold.
    builder.add(QStringLiteral("m_properties.length()"), QString::number(m_properties.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CreateTextMessageRequest);
