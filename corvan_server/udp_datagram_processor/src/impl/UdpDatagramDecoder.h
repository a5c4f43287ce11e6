#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>

#include <memory>

class UdpConnection;

namespace udp_datagram_processor_impl {

class UdpConnectionPool;
class UdpVectorMark;

// Reads a client's datagram: [ByteArray session id hash, ByteArray the
// AES-256-CTR encryption of [ByteArray session id, ByteArray message]].
// Items after the second are ignored in both lists. Logs nothing of its
// own: everything it refuses can come from anyone.
class UdpDatagramDecoder
{
public:
    static constexpr int VectorSize = 16;
    // Initialisation vector, then at least the two tags and lengths and a
    // 32-byte session id.
    static constexpr int MinEncryptedSize = VectorSize + 5 + 32 + 5;
    static constexpr int UdpCryptKeySize = 32;

    enum class Outcome {
        // Not the two lists, or not their ByteArrays.
        Malformed,
        // A hash that names no connection.
        UnknownSession,
        // The connection has no key yet, or the encrypted part does not
        // open to its own session id.
        Unproved,
        // Proved, but its vector was taken before or is one the server
        // drew: a copy of an earlier datagram of the session or of one the
        // server sent to it, sent again by whoever caught it.
        Replayed,
        // Proved, but the message bytes are no message (logged by the
        // protocol core), or a compressed one (not logged).
        UndecodableMessage,
        Decoded,
    };

    struct Result
    {
        Outcome outcome = Outcome::Malformed;
        // Set from Unproved on, never for Malformed or UnknownSession.
        UdpConnection *connection = nullptr;
        // Set for Decoded only.
        std::unique_ptr<client_server_protocol::NetworkMessage> message;
    };

    UdpDatagramDecoder(UdpConnectionPool *pool, UdpVectorMark *vectorMark)
        : m_connectionPool(pool)
        , m_vectorMark(vectorMark)
    {
    }

    Result decode(const QByteArray &datagram) const;

private:
    UdpConnectionPool *m_connectionPool;
    UdpVectorMark *m_vectorMark;
};

} // namespace udp_datagram_processor_impl
