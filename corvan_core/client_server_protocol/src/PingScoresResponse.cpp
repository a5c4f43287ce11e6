/*
 * Packs a multimap of ping scores into one byte array and unpacks it again, sent after the request
 * id. toArgs and fromArgs must keep the same field order and widths, since the bytes carry no
 * field marks or record count.
 */
#include "client_server_protocol/PingScoresResponse.h"

#include "MessageCodec.h"

#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// 8 + 2 + 2 bytes; it must change together with the writes in toArgs and the reads in fromArgs.
constexpr qint64 PingScoresResponseRecordSize = 12;

} // namespace

PingScoresResponse::PingScoresResponse(qint32 requestId, const QMultiMap<qint64, PingScore> &pingScores)
    : Response(NetworkMessageType::PingScoresResponse, requestId, ResponseError())
    , m_pingScores(pingScores)
{
}

PingScoresResponse PingScoresResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto scores = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return PingScoresResponse();
    }
    QMultiMap<qint64, PingScore> pingScores;
    ByteArrayReader reader(scores);
    // The length alone ends the loop: 30 bytes give two records and leave 6 unread. Each pass
    // therefore has a full record to read.
    while (reader.bytesAvailable() >= PingScoresResponseRecordSize) {
        const qint64 userId = reader.readInt64();
        // The cast brings back the sign of a value read as unsigned: 65535 becomes -1.
        const auto latencyInMillis = qint16(reader.readUInt16());
        const auto jitterInMillis = qint16(reader.readUInt16());
        // A user with several sessions keeps one entry for each, as insert on a QMultiMap doesn't
        // replace.
        pingScores.insert(userId, PingScore(latencyInMillis, jitterInMillis));
    }
    return PingScoresResponse(requestId, pingScores);
}

ArgList PingScoresResponse::toArgs() const
{
    ByteArrayWriter scores;
    for (auto it = m_pingScores.cbegin(); it != m_pingScores.cend(); ++it) {
        scores.appendInt64(it.key());
        scores.appendInt16(it.value().latencyInMillis());
        scores.appendInt16(it.value().jitterInMillis());
    }
    return messageArgs(requestId(), scores.data());
}

QString PingScoresResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    for (auto it = m_pingScores.cbegin(); it != m_pingScores.cend(); ++it)
        builder.add(QString::number(it.key()), it.value().toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(PingScoresResponse);
