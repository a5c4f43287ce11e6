/*
 * Encodes, decodes and prints a client's confirmation of one video frame event, sent as the event
 * id followed by the client's time in milliseconds. It is a plain NetworkMessage, not a Request,
 * so it has no request id and the event id alone links it to the frame.
 */
#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Passes false, as a confirmation with values is not a null message.
SvcVideoFrameEventConfirmationCommand::SvcVideoFrameEventConfirmationCommand(qint64 svcVideoFrameEventId,
                                                                             qint64 clientUtcTimestampInMillis)
    : NetworkMessage(NetworkMessageType::SvcVideoFrameEventConfirmationCommand, false)
    , m_svcVideoFrameEventId(svcVideoFrameEventId)
    , m_clientUtcTimestampInMillis(clientUtcTimestampInMillis)
{
}

SvcVideoFrameEventConfirmationCommand SvcVideoFrameEventConfirmationCommand::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto svcVideoFrameEventId = in.read<qint64>();
    const auto clientUtcTimestampInMillis = in.read<qint64>();
    // On an error the null command is returned, with both numbers 0.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SvcVideoFrameEventConfirmationCommand();
    }
    return SvcVideoFrameEventConfirmationCommand(svcVideoFrameEventId, clientUtcTimestampInMillis);
}

ArgList SvcVideoFrameEventConfirmationCommand::toArgs() const
{
    // Both values are qint64, so a change of order here that fromArgs does not follow would go
    // unnoticed and confirm the wrong id.
    return messageArgs(m_svcVideoFrameEventId, m_clientUtcTimestampInMillis);
}

QString SvcVideoFrameEventConfirmationCommand::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_svcVideoFrameEventId"), QString::number(m_svcVideoFrameEventId));
    builder.add(QStringLiteral("m_clientUtcTimestampInMillis"), QString::number(m_clientUtcTimestampInMillis));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SvcVideoFrameEventConfirmationCommand);
