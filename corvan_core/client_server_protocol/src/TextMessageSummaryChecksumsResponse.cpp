/*
 * Carries a map from room id to message checksum to and from wire arguments. The whole map is
 * packed into one byte array by NetworkMessageUtil, so the message has two arguments however many
 * rooms it covers. If the arguments or the packed map cannot be read, fromArgs logs them and
 * returns a default-constructed response instead of a partly filled one.
 */
#include "client_server_protocol/TextMessageSummaryChecksumsResponse.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

#include <QStringList>

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessageSummaryChecksumsResponse::TextMessageSummaryChecksumsResponse(
    qint32 requestId, const QMap<qint64, QByteArray> &roomIdToChecksumMap)
    : Response(NetworkMessageType::TextMessageSummaryChecksumsResponse, requestId, ResponseError())
    , m_roomIdToChecksumMap(roomIdToChecksumMap)
{
}

TextMessageSummaryChecksumsResponse TextMessageSummaryChecksumsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto mapBytes = in.read<QByteArray>();
    QMap<qint64, QByteArray> roomIdToChecksumMap;
    // A bad argument list ends the test before the map is unpacked, so mapBytes is not looked at
    // after a failed read.
    if (in.hasError() || !NetworkMessageUtil::fromByteArray(mapBytes, &roomIdToChecksumMap)) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageSummaryChecksumsResponse();
    }
    return TextMessageSummaryChecksumsResponse(requestId, roomIdToChecksumMap);
}

ArgList TextMessageSummaryChecksumsResponse::toArgs() const
{
    return messageArgs(requestId(), NetworkMessageUtil::toByteArray(m_roomIdToChecksumMap));
}

QString TextMessageSummaryChecksumsResponse::toString() const
{
    // QMap iterates in ascending key order, so equal maps print the same text. Room 3 with the
    // checksum bytes 0A FF prints as {3:0aff}, and an empty map prints as {}.
    QStringList entries;
    for (auto it = m_roomIdToChecksumMap.cbegin(); it != m_roomIdToChecksumMap.cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::fromLatin1(it.value().toHex()));
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomIdToChecksumMap"),
                QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}'));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageSummaryChecksumsResponse);
