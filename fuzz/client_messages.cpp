// links: client_server_protocol runtime_data_entities persistent_data_entities qtaux_core_base
// Payloads from clients into the message factory, over every message class
// that exists. A decoded message must write bytes that read back as the
// same class writing the same bytes, compressed or not; its copy and its
// error reply must be of their own classes.
#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "FuzzSupport.h"
#include "MessageClassTable.h"

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <memory>
#include <typeinfo>

using namespace client_server_protocol;
using client_server_protocol_impl::MessageClassTable;

namespace {

// The first byte chooses: below 0x80 the rest is a raw payload, which
// reaches the refusal paths; from 0x80 it picks a class that exists and the
// rest becomes that class's argument bytes, so each class gets its share
// however many there are.
QByteArray payloadOf(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QByteArray();
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] < 0x80)
        return rest;
    static const QList<NetworkMessageType> types = MessageClassTable::builtTypes();
    const NetworkMessageType type = types.at((data[0] - 0x80) % types.size());
    QByteArray payload(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(quint16(type.value()), payload.data());
    return payload + rest;
}

// The message's bytes read back as the same class, whose bytes have the
// same length.
std::unique_ptr<NetworkMessage> readBack(const NetworkMessage &message, bool isCompressionAllowed)
{
    std::unique_ptr<NetworkMessage> again(NetworkMessage::createFromByteArray(message.toByteArray(isCompressionAllowed)));
    check(again != nullptr);
    const NetworkMessage &second = *again;
    check(typeid(second) == typeid(message));
    check(second.toByteArray(false).size() == message.toByteArray(false).size());
    return again;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payloadOf(data, size)));
    if (!message)
        return 0;
    const NetworkMessage &first = *message;
    check(!first.isNull());
    check(!first.toString().isEmpty());

    // Items past the ones a class reads are dropped, malformed UTF-8 is
    // replaced and the text of a NoError does not travel, so only the
    // message's own bytes must be stable. Multi-maps put a key's entries
    // back in reverse order on each reading, so the bytes come back after
    // two readings.
    const std::unique_ptr<NetworkMessage> second = readBack(first, false);
    const std::unique_ptr<NetworkMessage> third = readBack(*second, true);
    check(third->toByteArray(false) == first.toByteArray(false));
    check(!third->toString().isEmpty());

    const std::unique_ptr<NetworkMessage> copy(first.clone());
    check(copy != nullptr);
    const NetworkMessage &copied = *copy;
    check(typeid(copied) == typeid(first));
    check(copied.toByteArray(false) == first.toByteArray(false));

    if (first.isRequest()) {
        const auto &request = static_cast<const Request &>(first);
        const QSharedPointer<Response> reply = NetworkMessage::createErrorResponse(request, ResponseError("refused"));
        if (reply) {
            check(reply->requestId() == request.requestId());
            check(!reply->isNull());
        }
    }
    return 0;
}
