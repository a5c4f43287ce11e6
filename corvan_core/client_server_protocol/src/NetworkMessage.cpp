/*
 * Turns messages into payloads and back, and makes copies, null messages and error replies.
 * Writing takes the arguments from the message's own toArgs, compresses them if worthwhile and
 * puts the type in front. Reading goes the other way: optional mark, type, inflating, argument
 * list, then the class's decoder through MessageClassTable. Each step that fails logs and ends the
 * reading with nullptr, so later steps can rely on the earlier ones.
 */
#include "client_server_protocol/NetworkMessage.h"

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "CompressedArgs.h"
#include "MessageClassTable.h"
#include "MessageCodec.h"
#include "MessageTypeTable.h"

#include "ByteArrayReader.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QtEndian>

#include <cstring>

namespace client_server_protocol {

using client_server_protocol_impl::CompressedArgs;
using client_server_protocol_impl::MessageClassTable;

namespace {

constexpr qsizetype NetworkMessageCompressionThreshold = 256;
constexpr qsizetype NetworkMessageSessionIdHashSize = 16;

} // namespace

NetworkMessage::NetworkMessage(NetworkMessageType type, bool isNull)
    : m_type(type)
    , m_isNull(isNull)
{
}

NetworkMessage::~NetworkMessage() = default;

QByteArray NetworkMessage::toByteArray(bool isCompressionAllowed) const
{
    // The list is gone after this line: its buffer is this one's alone, and
    // the type goes into the room in front of it without moving the items.
    QByteArray bytes = toArgs().bytes();
    // The size compared is that of the arguments without the type: 256 bytes stay plain, 257 are
    // compressed.
    const bool compress = isCompressionAllowed && m_type.isCompressible()
                          && bytes.size() > NetworkMessageCompressionThreshold;
    // Room for the longest prefix, mark and type at two bytes each; headSize tells how much of it
    // is used. The mark 0x7F00 goes out as the bytes 00 7F.
    char head[4];
    qsizetype headSize = 0;
    if (compress) {
        bytes = CompressedArgs::compress(bytes);
        qToLittleEndian<quint16>(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark, head);
        headSize = 2;
    }
    qToLittleEndian<quint16>(quint16(m_type.value()), head + headSize);
    headSize += 2;
    bytes.prepend(head, headSize);
    return bytes;
}

NetworkMessage *NetworkMessage::createFromByteArray(const QByteArray &serializedNetworkMessage)
{
    ByteArrayReader reader(serializedNetworkMessage);
    qint16 rawType = 0;
    if (!reader.tryReadInt16(&rawType)) {
        qCritical() << "Cannot read quint16 from serializedNetworkMessage";
        return nullptr;
    }
    const bool isCompressed = quint16(rawType) == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark;
    if (isCompressed && !reader.tryReadInt16(&rawType)) {
        qCritical() << "Cannot read quint16 from serializedNetworkMessage";
        return nullptr;
    }
    // Goes through quint16 so that the bytes FF FF are looked up and logged as 65535, not as -1.
    const quint16 typeValue = quint16(rawType);
    const NetworkMessageType type = NetworkMessageType::fromInt(typeValue);
    if (type == NetworkMessageType::Unknown) {
        qCritical() << "Unexpected typeValue=" << typeValue;
        return nullptr;
    }
    // fromInt accepts the mark as a known value, so a payload with two marks in a row gets this
    // far and has to be refused here.
    if (type == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark) {
        qCritical() << "NetworkMessageWithCompressedArgsDataMark is unexpected";
        return nullptr;
    }
    // Read in place: the decoders copy out what they keep, so the bytes of a
    // chunk are copied once, out of the payload. The list lives only here,
    // while the payload does.
    const qint64 argsAt = serializedNetworkMessage.size() - reader.bytesAvailable();
    // fromRawData does not copy, so argBytes points into the payload. A plain payload of 10 bytes
    // gives an offset of 2 and 8 argument bytes; a compressed one starts at 4.
    QByteArray argBytes = QByteArray::fromRawData(serializedNetworkMessage.constData() + argsAt,
                                                  serializedNetworkMessage.size() - argsAt);
    if (isCompressed) {
        // A payload that does not inflate is refused, never read as empty.
        QByteArray uncompressed;
        if (!CompressedArgs::uncompress(argBytes, &uncompressed)) {
            qCritical() << "Cannot uncompress args";
            return nullptr;
        }
        // Replaces the view of the payload; the shared buffer outlives the local variable.
        argBytes = uncompressed;
    }
    ArgList args;
    if (!ArgList::fromByteArray(argBytes, &args)) {
        qCritical() << "Cannot create args";
        return nullptr;
    }
    NetworkMessage *message = MessageClassTable::decode(type, args);
    // The sizes are taken from the list as received, before it goes out of scope; a nullptr from
    // decode is passed on.
    if (message)
        message->m_receivedArgumentSizes = args.itemSizes();
    return message;
}

// Looks at no more than the first 8 bytes. A plain payload of 500 bytes gives 500; a marked one of
// 300 bytes that announces 1000000 gives 1000000, and one that announces 10 gives 300.
qint64 NetworkMessage::announcedArgumentsSize(const QByteArray &serializedNetworkMessage)
{
    // [mark][type][32-bit big-endian length of the inflated arguments]...
    constexpr qsizetype lengthAt = 4;
    const qint64 size = serializedNetworkMessage.size();
    const bool isCompressed =
        size >= 2 && qFromLittleEndian<quint16>(serializedNetworkMessage.constData())
                         == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark;
    // A marked payload too short to hold the length field counts as its own size.
    if (!isCompressed || size < lengthAt + 4)
        return size;
    return qMax(size, qint64(qFromBigEndian<quint32>(serializedNetworkMessage.constData() + lengthAt)));
}

NetworkMessage *NetworkMessage::clone() const
{
    return MessageClassTable::clone(*this);
}

NetworkMessage *NetworkMessage::createNull(NetworkMessageType type)
{
    return MessageClassTable::createNull(type);
}

QSharedPointer<Response> NetworkMessage::createErrorResponse(const Request &request, const ResponseError &error)
{
    return QSharedPointer<Response>(MessageClassTable::errorReply(request.type(), request.requestId(), error));
}

// An answer does not know its request's type, so the type table supplies it. Without a row, or
// with a row that names no request, the result is null.
QSharedPointer<Response> NetworkMessage::createErrorResponse(const Response &answer, const ResponseError &error)
{
    const client_server_protocol_impl::MessageTypeRow *row = client_server_protocol_impl::messageTypeRow(answer.type().value());
    if (!row || row->answeredRequest == NetworkMessageType::Unknown)
        return nullptr;
    return QSharedPointer<Response>(
        MessageClassTable::errorReply(NetworkMessageType(row->answeredRequest), answer.requestId(), error));
}

QByteArray NetworkMessage::userSessionIdHash(const QByteArray &userSessionId)
{
    // SHA-1 gives 20 bytes; the last 4 are dropped.
    return QCryptographicHash::hash(userSessionId, QCryptographicHash::Sha1).left(NetworkMessageSessionIdHashSize);
}

ToStringBuilder NetworkMessage::debugTextBuilder() const
{
    ToStringBuilder builder(m_type.name());
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    return builder;
}

QString NetworkMessage::maskedArgsText(const ArgList &args, const QList<qint64> &secretIndexes)
{
    // The qualified name is needed: a bare maskedArgsText would find this member first and call
    // itself without end.
    return client_server_protocol_impl::maskedArgsText(args, secretIndexes);
}

} // namespace client_server_protocol
