// links: server_control_protocol qtaux_core_base
// Payloads from the control server into the message factory. A decoded
// message must encode, decode again to the same class and the same bytes,
// and print its debug text.
#include "FuzzSupport.h"
#include "server_control_protocol/NetworkMessage.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <typeinfo>

using corvan_server_control_protocol::NetworkMessage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));

    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
    if (!message)
        return 0;
    check(!message->isNull());
    check(message->type() == NetworkMessage::type(payload));
    check(!message->toString().isEmpty());

    // Items past the ones a class reads are dropped and malformed UTF-8 is
    // replaced, so only the message's own bytes must be stable.
    const QByteArray bytes = message->toByteArray();
    const std::unique_ptr<NetworkMessage> again(NetworkMessage::createFromByteArray(bytes));
    check(again != nullptr);
    const NetworkMessage &first = *message;
    const NetworkMessage &second = *again;
    check(typeid(second) == typeid(first));
    check(second.toByteArray() == bytes);
    check(second.toString() == first.toString());
    return 0;
}
