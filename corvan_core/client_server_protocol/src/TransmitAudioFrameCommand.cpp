/*
 * Carries one audio frame to and from a single wire argument. It has no request id, and the frame
 * class does its own packing, so this code only moves the bytes and checks the result.
 */
#include "client_server_protocol/TransmitAudioFrameCommand.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TransmitAudioFrameCommand::TransmitAudioFrameCommand(const CorvanAudioFrame &audioFrame)
    : NetworkMessage(NetworkMessageType::TransmitAudioFrameCommand, false)
    , m_audioFrame(audioFrame)
{
}

TransmitAudioFrameCommand TransmitAudioFrameCommand::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto frameBytes = in.read<QByteArray>();
    // An empty frame is refused here, unlike the video frames.
    const CorvanAudioFrame audioFrame = in.hasError() ? CorvanAudioFrame() : CorvanAudioFrame::fromByteArray(frameBytes);
    // Both kinds of failure meet in this test: after a read error a default-constructed frame is
    // checked, otherwise the decoded one. The frame bytes are not decoded when reading them
    // failed.
    if (audioFrame.isNull()) {
        qCritical() << "Wrong args:" << args.toString();
        return TransmitAudioFrameCommand();
    }
    return TransmitAudioFrameCommand(audioFrame);
}

ArgList TransmitAudioFrameCommand::toArgs() const
{
    return messageArgs(m_audioFrame.toByteArray());
}

QString TransmitAudioFrameCommand::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_audioFrame"), m_audioFrame.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TransmitAudioFrameCommand);
