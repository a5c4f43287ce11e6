/*
 * Maps a message type value to the operations of its class through an array filled at compile
 * time. NetworkMessageTypeList.h is expanded twice: once to declare the class names, and once to
 * store function pointers in the slots of the array. The dispatching methods look up a slot by
 * type, test the pointer they need and call it, so a type without a class ends in a null result
 * instead of a call. The objects they return are created with new and belong to the caller.
 */
#include "MessageClassTable.h"

#include "MessageClass.h"
#include "MessageTypeTable.h"

#include <QDebug>

#include <array>

// The classes are only named here: each one's operations are instantiated
// in its own source file (CORVAN_MESSAGE_CLASS), so a Present row without
// its class fails to link.
namespace client_server_protocol {
#define CORVAN_MESSAGE(value, Class, state) class Class;
#define CORVAN_ERROR_REPLY(value, Class, state, AnsweredRequest) class Class;
#include "client_server_protocol/NetworkMessageTypeList.h"
} // namespace client_server_protocol

namespace client_server_protocol_impl {

namespace {

struct MessageClassOps
{
    NetworkMessage *(*decode)(const ArgList &) = nullptr;
    NetworkMessage *(*clone)(const NetworkMessage &) = nullptr;
    NetworkMessage *(*createNull)() = nullptr;
    // In the row of the request that the response answers.
    Response *(*errorReply)(qint32, const ResponseError &) = nullptr;
};

// The state word of a row is pasted onto this name, so a Missing row expands to nothing. Its class
// stays a bare declaration and its pointers stay null.
#define CORVAN_MESSAGE_CLASS_IF_Present(...) __VA_ARGS__
#define CORVAN_MESSAGE_CLASS_IF_Missing(...)

// Indexed by the type value itself, hence the extra slot: values start at 1, and slot 0 and any
// gaps keep null pointers.
constexpr std::array<MessageClassOps, LastMessageValue + 1> MessageClassTableOps = [] {
    std::array<MessageClassOps, LastMessageValue + 1> ops{};
#define CORVAN_MESSAGE(value, Class, state)                                                               \
    CORVAN_MESSAGE_CLASS_IF_##state(ops[value].decode = &MessageClass<client_server_protocol::Class>::decode; \
                                    ops[value].clone = &MessageClass<client_server_protocol::Class>::clone;   \
                                    ops[value].createNull = &MessageClass<client_server_protocol::Class>::createNull;)
// An error reply fills two slots. With made-up values, a response 12 answering request 11 puts
// decode, clone and createNull in slot 12, but errorReply in slot 11.
#define CORVAN_ERROR_REPLY(value, Class, state, AnsweredRequest) \
    CORVAN_MESSAGE(value, Class, state)                          \
    CORVAN_MESSAGE_CLASS_IF_##state(ops[NetworkMessageType::AnsweredRequest].errorReply = \
                                        &MessageClass<client_server_protocol::Class>::errorReply;)
#include "client_server_protocol/NetworkMessageTypeList.h"
    return ops;
}();

#undef CORVAN_MESSAGE_CLASS_IF_Present
#undef CORVAN_MESSAGE_CLASS_IF_Missing

const MessageClassOps *messageClassOps(NetworkMessageType type)
{
    // The row test comes before the cast, so a negative or too large value never becomes an index.
    // A non-null result may still hold null pointers, for a Missing row, so callers test the
    // pointer as well.
    return messageTypeRow(type.toInt()) ? &MessageClassTableOps[std::size_t(type.toInt())] : nullptr;
}

} // namespace

QList<NetworkMessageType> MessageClassTable::builtTypes()
{
    QList<NetworkMessageType> types;
    for (const MessageTypeRow &row : MessageTypeRows) {
        // decode, clone and createNull are set together, so testing one is enough. The order comes
        // from the rows, which a static_assert keeps ascending.
        if (MessageClassTableOps[std::size_t(row.value)].decode)
            types.append(NetworkMessageType::Value(row.value));
    }
    return types;
}

NetworkMessage *MessageClassTable::decode(NetworkMessageType type, const ArgList &args)
{
    const MessageClassOps *ops = messageClassOps(type);
    if (!ops || !ops->decode) {
        qCritical() << "Unhandled case:" << type.toInt();
        return nullptr;
    }
    return ops->decode(args);
}

NetworkMessage *MessageClassTable::clone(const NetworkMessage &message)
{
    const NetworkMessageType type = message.type();
    if (type == NetworkMessageType::Unknown) {
        qCritical() << "Unknown is unexpected";
        return nullptr;
    }
    // This mark lies above LastMessageValue, so the lookup below would refuse it too; testing it
    // here gives the log a more exact text.
    if (type == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark) {
        qCritical() << "NetworkMessageWithCompressedArgsDataMark is unexpected";
        return nullptr;
    }
    const MessageClassOps *ops = messageClassOps(type);
    if (!ops || !ops->clone) {
        qCritical() << "Unhandled case:" << type.toInt();
        return nullptr;
    }
    // The class's clone does an unchecked static_cast, so type() must name the real class of the
    // message.
    return ops->clone(message);
}

Response *MessageClassTable::errorReply(NetworkMessageType requestType, qint32 requestId, const ResponseError &error)
{
    const MessageClassOps *ops = messageClassOps(requestType);
    return ops && ops->errorReply ? ops->errorReply(requestId, error) : nullptr;
}

NetworkMessage *MessageClassTable::createNull(NetworkMessageType type)
{
    const MessageClassOps *ops = messageClassOps(type);
    return ops && ops->createNull ? ops->createNull() : nullptr;
}

} // namespace client_server_protocol_impl
