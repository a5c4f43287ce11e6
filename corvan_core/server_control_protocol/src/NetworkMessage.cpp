/*
 * Converts messages to payload bytes and back. Writing puts the type number before the bytes of
 * the message's own toArgs(). Reading takes the type first, lets it choose a decoder, parses the
 * rest into an ArgList and leaves the checking of the items to the fromArgs() of the chosen class.
 * Each stage logs its own failure, so one refused payload can leave several lines, the most
 * specific first.
 */
#include "server_control_protocol/NetworkMessage.h"

#include "server_control_protocol/CreateOrUpdateAdminAccountCommand.h"
#include "server_control_protocol/PingRequest.h"
#include "server_control_protocol/PingResponse.h"
#include "server_control_protocol/ServerErrorEvent.h"
#include "server_control_protocol/ServerInitialInfoRequest.h"
#include "server_control_protocol/ServerInitialInfoResponse.h"

#include <QDebug>
#include <QtEndian>

namespace corvan_server_control_protocol {

namespace {

// Bytes taken by the type number, which is written and read as a qint16; the argument list starts
// at this offset.
constexpr qsizetype TypeSize = 2;

using Decoder = NetworkMessage *(*)(const ArgList &args);

template<typename Message>
NetworkMessage *decode(const ArgList &args)
{
    // fromArgs() reports unfit arguments by returning a null message, which still carries its
    // class's type and so can be named in the log.
    const Message message = Message::fromArgs(args);
    if (message.isNull()) {
        qCritical() << "Cannot create" << message.type().name() << "from QByteArray";
        return nullptr;
    }
    // The copy on the heap passes to the caller of createFromByteArray().
    return new Message(message);
}

// A new message type needs a case here as well; without one its payloads are refused as
// unexpected.
Decoder decoderOf(NetworkMessageType type)
{
    switch (type.value()) {
    case NetworkMessageType::ServerErrorEvent:
        return &decode<ServerErrorEvent>;
    case NetworkMessageType::PingRequest:
        return &decode<PingRequest>;
    case NetworkMessageType::PingResponse:
        return &decode<PingResponse>;
    case NetworkMessageType::ServerInitialInfoRequest:
        return &decode<ServerInitialInfoRequest>;
    case NetworkMessageType::ServerInitialInfoResponse:
        return &decode<ServerInitialInfoResponse>;
    case NetworkMessageType::CreateOrUpdateAdminAccountCommand:
        return &decode<CreateOrUpdateAdminAccountCommand>;
    case NetworkMessageType::Unknown:
        break;
    }
    return nullptr;
}

} // namespace

NetworkMessage::NetworkMessage(NetworkMessageType type, bool isNull)
    : m_type(type)
    , m_isNull(isNull)
{
}

NetworkMessage::~NetworkMessage() = default;

QByteArray NetworkMessage::toByteArray() const
{
    const QByteArray args = toArgs().bytes();
    QByteArray result(TypeSize + args.size(), Qt::Uninitialized);
    qToLittleEndian<qint16>(m_type.value(), result.data());
    std::memcpy(result.data() + TypeSize, args.constData(), size_t(args.size()));
    return result;
}

NetworkMessageType NetworkMessage::type(const QByteArray &serializedNetworkMessage)
{
    // Must come before the read below, which takes two bytes whatever the array's length.
    if (serializedNetworkMessage.size() < TypeSize) {
        qCritical() << "serializedNetworkMessage.length() too small: " << serializedNetworkMessage.size()
                    << ". Must be at least" << TypeSize << ".";
        return NetworkMessageType::Unknown;
    }
    return NetworkMessageType::fromInt16Value(qFromLittleEndian<qint16>(serializedNetworkMessage.constData()));
}

NetworkMessage *NetworkMessage::createFromByteArray(const QByteArray &serializedNetworkMessage)
{
    const NetworkMessageType messageType = type(serializedNetworkMessage);
    const Decoder decoder = decoderOf(messageType);
    // An unlisted number has already become Unknown in type(), so a payload of type 2 logs 2 there
    // and 0 here.
    if (!decoder) {
        qCritical() << "Unexpected NetworkMessage::NetworkMessageType:" << messageType.toInt();
        return nullptr;
    }
    ArgList args;
    // A payload of exactly two bytes gives an empty list here, and the message class then decides
    // whether that is enough.
    if (!ArgList::fromByteArray(serializedNetworkMessage.mid(TypeSize), &args)) {
        qCritical() << "Cannot create args";
        return nullptr;
    }
    return decoder(args);
}

} // namespace corvan_server_control_protocol
