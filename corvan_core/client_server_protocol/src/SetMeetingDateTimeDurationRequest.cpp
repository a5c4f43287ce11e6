/*
 * Encodes, decodes and prints a request to set when a meeting takes place and how long it lasts.
 * The time and duration travel together as one byte array, so decoding has two stages: the
 * arguments are read first, then the bytes are parsed. A failure in either stage ends in the same
 * logged, default-built request.
 */
#include "client_server_protocol/SetMeetingDateTimeDurationRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetMeetingDateTimeDurationRequest::SetMeetingDateTimeDurationRequest(qint32 requestId, qint64 textMessageId,
                                                                     const DateTimeDuration &meetingDateTimeDuration)
    : Request(NetworkMessageType::SetMeetingDateTimeDurationRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_meetingDateTimeDuration(meetingDateTimeDuration)
{
}

SetMeetingDateTimeDurationRequest SetMeetingDateTimeDurationRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageId = in.read<qint64>();
    const auto meetingDateTimeDuration = in.read<QByteArray>();
    // Empty bytes, or bytes of another length (logged there), are no duration.
    const DateTimeDuration duration
        = in.hasError() ? DateTimeDuration() : DateTimeDuration::fromByteArray(meetingDateTimeDuration);
    // One test serves both stages, because a read error was already turned into a null duration
    // above. With good ids but an empty byte array, for example, the whole request is refused and
    // its ids are dropped.
    if (duration.isNull()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetMeetingDateTimeDurationRequest();
    }
    return SetMeetingDateTimeDurationRequest(requestId, textMessageId, duration);
}

ArgList SetMeetingDateTimeDurationRequest::toArgs() const
{
    // toByteArray() has to stay the counterpart of the fromByteArray() call in fromArgs().
    return messageArgs(requestId(), m_textMessageId, m_meetingDateTimeDuration.toByteArray());
}

QString SetMeetingDateTimeDurationRequest::toString() const
{
    // No null-flag pair: a null request prints its fields too.
    ToStringBuilder builder(type().name());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_meetingDateTimeDuration.toDebugString()"), m_meetingDateTimeDuration.toDebugString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetMeetingDateTimeDurationRequest);
CORVAN_MESSAGE_CLASS(SetMeetingDateTimeDurationResponse);
