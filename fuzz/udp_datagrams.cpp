// links: udp_datagram_processor qtaux_network
// Datagrams from anyone into the UDP decoding path, with one session known.
// The first byte chooses: below 0x80 the rest is the whole datagram; from
// 0x80 the rest is the session's inner list, sealed with its key under its
// hash as a client would, so the fuzzer reaches the message decoding too.
// A datagram counts as the session's only when its inner list names it.
#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UdpDatagramDecoder.h"
#include "UdpVectorMark.h"

#include "AesCrypt.h"
#include "ArgList.h"
#include "FuzzSupport.h"

#include <cstdint>

using udp_datagram_processor_impl::UdpConnectionPool;
using udp_datagram_processor_impl::UdpDatagramDecoder;
using udp_datagram_processor_impl::UdpVectorMark;

namespace {

const QByteArray FuzzUdpSessionId(32, 's');
const QByteArray FuzzUdpKey(32, 'k');

struct FuzzUdpSession
{
    UdpConnectionPool pool{nullptr};
    UdpVectorMark vectorMark;
    UdpConnection *connection;
    AesCrypt aesCrypt = AesCrypt::create();

    FuzzUdpSession()
    {
        connection = pool.createUdpConnection(
            3, FuzzUdpSessionId, client_server_protocol::NetworkMessage::userSessionIdHash(FuzzUdpSessionId));
        connection->setUdpCryptKey(FuzzUdpKey);
        // A session without a key yet, named by a hash a fuzzer can find.
        pool.createUdpConnection(4, QByteArray(32, 'n'), QByteArray(16, 'n'));
    }

    QByteArray datagramOf(const QByteArray &innerList)
    {
        ArgList outer;
        outer.appendByteArray(connection->userSessionIdHash());
        outer.appendByteArray(aesCrypt.encrypt(innerList, FuzzUdpKey));
        return outer.bytes();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    static FuzzUdpSession session;
    if (size == 0)
        return 0;
    // A new key empties the session's copy guard: each input stands alone.
    session.connection->setUdpCryptKey({});
    session.connection->setUdpCryptKey(FuzzUdpKey);
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArray datagram = data[0] < 0x80 ? rest : session.datagramOf(rest);
    const UdpDatagramDecoder decoder(&session.pool, &session.vectorMark);
    const UdpDatagramDecoder::Result result = decoder.decode(datagram);
    using Outcome = UdpDatagramDecoder::Outcome;
    switch (result.outcome) {
    case Outcome::Malformed:
    case Outcome::UnknownSession:
        check(!result.connection && !result.message);
        break;
    case Outcome::Unproved:
        check(result.connection && !result.message);
        break;
    // Only the session with a key can prove itself.
    case Outcome::Replayed:
    case Outcome::UndecodableMessage:
        check(result.connection == session.connection && !result.message);
        break;
    case Outcome::Decoded:
        check(result.connection == session.connection && result.message && !result.message->isNull());
        break;
    }
    return 0;
}
