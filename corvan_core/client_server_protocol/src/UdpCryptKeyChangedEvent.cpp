/*
 * Moves the session's UDP key to and from a one-argument message while keeping the key bytes out
 * of log text, both when decoding fails and in toString().
 */
#include "client_server_protocol/UdpCryptKeyChangedEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Must stay equal to the key's position in toArgs() and fromArgs(): it tells maskedArgsText()
// which argument to hide, so a field added in front of the key means raising it.
constexpr qint64 UdpCryptKeyChangedEventUdpCryptKeyIndex = 0;

} // namespace

UdpCryptKeyChangedEvent::UdpCryptKeyChangedEvent(const QByteArray &udpCryptKey)
    : NetworkMessage(NetworkMessageType::UdpCryptKeyChangedEvent, false)
    , m_udpCryptKey(udpCryptKey)
{
}

UdpCryptKeyChangedEvent UdpCryptKeyChangedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto udpCryptKey = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << maskedArgsText(args, {UdpCryptKeyChangedEventUdpCryptKeyIndex});
        return UdpCryptKeyChangedEvent();
    }
    return UdpCryptKeyChangedEvent(udpCryptKey);
}

ArgList UdpCryptKeyChangedEvent::toArgs() const
{
    return messageArgs(m_udpCryptKey);
}

QString UdpCryptKeyChangedEvent::toString() const
{
    // The key is a secret: only its length is shown.
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_udpCryptKey.size()"), QString::number(m_udpCryptKey.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UdpCryptKeyChangedEvent);
