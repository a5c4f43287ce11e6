/*
 * Sends one user's intercom summary as five arguments, the user id and then the room lists for
 * receiving audio, streaming audio, receiving camera and streaming camera. This is the same group
 * that UserIntercomSummariesResponse repeats for each summary, but without a request id in front,
 * because an event answers no request.
 */
#include "client_server_protocol/UserIntercomSummaryUpdatedEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserIntercomSummaryUpdatedEvent::UserIntercomSummaryUpdatedEvent(const UserIntercomSummary &userIntercomSummary)
    : NetworkMessage(NetworkMessageType::UserIntercomSummaryUpdatedEvent, false)
    , m_userIntercomSummary(userIntercomSummary)
{
}

UserIntercomSummaryUpdatedEvent UserIntercomSummaryUpdatedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto userId = in.read<qint64>();
    const auto receiveAudioFrom = in.read<QList<qint64>>();
    const auto streamAudioTo = in.read<QList<qint64>>();
    const auto receiveCameraFrom = in.read<QList<qint64>>();
    const auto streamCameraTo = in.read<QList<qint64>>();
    // One check after the five reads covers them all; on failure the caller gets a
    // default-constructed event and not a summary with some lists missing.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserIntercomSummaryUpdatedEvent();
    }
    return UserIntercomSummaryUpdatedEvent(UserIntercomSummary(userId, FlatSet<qint64>(receiveAudioFrom),
                                                               FlatSet<qint64>(streamAudioTo),
                                                               FlatSet<qint64>(receiveCameraFrom),
                                                               FlatSet<qint64>(streamCameraTo)));
}

ArgList UserIntercomSummaryUpdatedEvent::toArgs() const
{
    const UserIntercomSummary &summary = m_userIntercomSummary;
    // The order must match the reads in fromArgs(): the lists have one type, so a swap would
    // decode without an error into the wrong direction or medium.
    return messageArgs(summary.userId(), summary.roomIdsToReceiveAudioFrom().list(),
                       summary.roomIdsToStreamAudioTo().list(), summary.roomIdsToReceiveCameraFrom().list(),
                       summary.roomIdsToStreamCameraTo().list());
}

QString UserIntercomSummaryUpdatedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userIntercomSummary.toString()"), m_userIntercomSummary.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserIntercomSummaryUpdatedEvent);
