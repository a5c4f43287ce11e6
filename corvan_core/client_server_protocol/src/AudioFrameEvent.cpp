/*
 * Encodes and decodes one frame of audio together with its sender and audio channel. The frame
 * packs itself into a byte array and is unpacked by CorvanAudioFrame, so its inner layout is not
 * known here.
 */
#include "client_server_protocol/AudioFrameEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AudioFrameEvent::AudioFrameEvent(qint64 senderUserId, qint32 audioChannelId, const CorvanAudioFrame &audioFrame)
    : NetworkMessage(NetworkMessageType::AudioFrameEvent, false)
    , m_senderUserId(senderUserId)
    , m_audioChannelId(audioChannelId)
    , m_audioFrame(audioFrame)
{
}

AudioFrameEvent AudioFrameEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto senderUserId = in.read<qint64>();
    const auto audioChannelId = in.read<qint32>();
    const auto frameBytes = in.read<QByteArray>();
    // A failed read is turned into a null frame, so the one isNull check below covers both a bad
    // argument list and bytes that do not form a frame. It also means that a null frame cannot be
    // received as a valid event.
    const CorvanAudioFrame audioFrame = in.hasError() ? CorvanAudioFrame() : CorvanAudioFrame::fromByteArray(frameBytes);
    if (audioFrame.isNull()) {
        qCritical() << "Wrong args:" << args.toString();
        return AudioFrameEvent();
    }
    return AudioFrameEvent(senderUserId, audioChannelId, audioFrame);
}

ArgList AudioFrameEvent::toArgs() const
{
    return messageArgs(m_senderUserId, m_audioChannelId, m_audioFrame.toByteArray());
}

QString AudioFrameEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_senderUserId"), QString::number(m_senderUserId));
    builder.add(QStringLiteral("m_audioChannelId"), QString::number(m_audioChannelId));
    builder.add(QStringLiteral("m_audioFrame"), m_audioFrame.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AudioFrameEvent);
