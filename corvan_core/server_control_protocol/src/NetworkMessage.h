#pragma once

#include "ArgList.h"
#include "server_control_protocol/NetworkMessageType.h"

#include <QByteArray>
#include <QString>

namespace corvan_server_control_protocol {

// Root of the messages exchanged with the control server. A message travels
// as the payload of one DataFrame: its type as signed 16-bit little-endian,
// then the bytes of its argument list.
class NetworkMessage
{
public:
    NetworkMessage(NetworkMessageType type, bool isNull);
    NetworkMessage(const NetworkMessage &) = default;
    NetworkMessage &operator=(const NetworkMessage &) = default;
    virtual ~NetworkMessage();

    virtual ArgList toArgs() const = 0;
    virtual QString toString() const = 0;

    NetworkMessageType type() const { return m_type; }
    bool isNull() const { return m_isNull; }

    QByteArray toByteArray() const;

    // The type at the start of a payload; Unknown (logged) for a payload
    // shorter than the type or a number that names no message.
    static NetworkMessageType type(const QByteArray &serializedNetworkMessage);
    // A new message of the payload's class, owned by the caller; nullptr
    // (logged) for an unknown type or arguments that do not fit the class.
    static NetworkMessage *createFromByteArray(const QByteArray &serializedNetworkMessage);

private:
    NetworkMessageType m_type;
    bool m_isNull;
};

} // namespace corvan_server_control_protocol
