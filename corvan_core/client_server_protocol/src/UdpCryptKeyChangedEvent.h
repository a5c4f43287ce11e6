#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// The key of the AES cipher of the session's UDP datagrams.
class UdpCryptKeyChangedEvent : public NetworkMessage
{
public:
    UdpCryptKeyChangedEvent() : NetworkMessage(NetworkMessageType::UdpCryptKeyChangedEvent, true) {}
    explicit UdpCryptKeyChangedEvent(const QByteArray &udpCryptKey);

    static UdpCryptKeyChangedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QByteArray udpCryptKey() const { return m_udpCryptKey; }

private:
    QByteArray m_udpCryptKey;
};

} // namespace client_server_protocol
