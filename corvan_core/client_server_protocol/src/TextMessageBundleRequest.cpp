/*
 * Converts a map from room id to smallest message id to and from a request with two arguments: the
 * request id and one flat list of 64-bit numbers. fromArgs pairs the numbers up again and toArgs
 * lays them out, so both depend on the room id coming first in each pair.
 */
#include "client_server_protocol/TextMessageBundleRequest.h"

#include "MessageCodec.h"

#include <QStringList>

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessageBundleRequest::TextMessageBundleRequest(qint32 requestId,
                                                   const QMap<qint64, qint64> &roomIdToMinTextMessageIdMap)
    : Request(NetworkMessageType::TextMessageBundleRequest, requestId)
    , m_roomIdToMinTextMessageIdMap(roomIdToMinTextMessageIdMap)
{
}

TextMessageBundleRequest TextMessageBundleRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto flattened = in.read<QList<qint64>>();
    // The even length is what makes at(i + 1) below valid for every i. An empty list passes and
    // gives an empty map.
    if (in.hasError() || flattened.size() % 2 != 0) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageBundleRequest();
    }
    // A room named twice keeps its later id.
    QMap<qint64, qint64> roomIdToMinTextMessageIdMap;
    // The list 5, 100, 9, 40 gives room 5 from message 100 on and room 9 from message 40 on.
    for (qsizetype i = 0; i < flattened.size(); i += 2)
        roomIdToMinTextMessageIdMap.insert(flattened.at(i), flattened.at(i + 1));
    return TextMessageBundleRequest(requestId, roomIdToMinTextMessageIdMap);
}

ArgList TextMessageBundleRequest::toArgs() const
{
    QList<qint64> flattened;
    flattened.reserve(2 * m_roomIdToMinTextMessageIdMap.size());
    // QMap iterates in ascending key order, so rooms are written sorted by id, whatever order they
    // arrived in.
    for (auto it = m_roomIdToMinTextMessageIdMap.cbegin(); it != m_roomIdToMinTextMessageIdMap.cend(); ++it)
        flattened << it.key() << it.value();
    return messageArgs(requestId(), flattened);
}

QString TextMessageBundleRequest::toString() const
{
    QStringList entries;
    for (auto it = m_roomIdToMinTextMessageIdMap.cbegin(); it != m_roomIdToMinTextMessageIdMap.cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char('=') + QString::number(it.value()));
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomIdToMinTextMessageIdMap"),
                QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']'));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageBundleRequest);
