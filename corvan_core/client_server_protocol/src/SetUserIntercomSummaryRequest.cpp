/*
 * Converts a session's intercom selection, four sets of room ids, to and from an argument list and
 * prints it. The object holds FlatSets but the list carries plain lists, so toArgs unwraps each
 * set and fromArgs wraps it again. One request replaces no single set: all four are read and must
 * be present, or the result is a default-constructed request.
 */
#include "client_server_protocol/SetUserIntercomSummaryRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserIntercomSummaryRequest::SetUserIntercomSummaryRequest(qint32 requestId, const FlatSet<qint64> &listenInRoomIds,
                                                             const FlatSet<qint64> &talkToRoomIds,
                                                             const FlatSet<qint64> &watchVideoInRoomIds,
                                                             const FlatSet<qint64> &streamVideoToRoomIds)
    : Request(NetworkMessageType::SetUserIntercomSummaryRequest, requestId)
    , m_listenInRoomIds(listenInRoomIds)
    , m_talkToRoomIds(talkToRoomIds)
    , m_watchVideoInRoomIds(watchVideoInRoomIds)
    , m_streamVideoToRoomIds(streamVideoToRoomIds)
{
}

SetUserIntercomSummaryRequest SetUserIntercomSummaryRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // These four arguments share one type, so swapping two of them would raise no read error;
    // listening rooms would just turn up as talking rooms, for instance. The order must match
    // toArgs exactly.
    const auto listenInRoomIds = in.read<QList<qint64>>();
    const auto talkToRoomIds = in.read<QList<qint64>>();
    const auto watchVideoInRoomIds = in.read<QList<qint64>>();
    const auto streamVideoToRoomIds = in.read<QList<qint64>>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserIntercomSummaryRequest();
    }
    // The sets are built only once every list has been read, in the parameter order of the
    // constructor, where the compiler cannot notice a swap either.
    return SetUserIntercomSummaryRequest(requestId, FlatSet<qint64>(listenInRoomIds), FlatSet<qint64>(talkToRoomIds),
                                         FlatSet<qint64>(watchVideoInRoomIds), FlatSet<qint64>(streamVideoToRoomIds));
}

ArgList SetUserIntercomSummaryRequest::toArgs() const
{
    return messageArgs(requestId(), m_listenInRoomIds.list(), m_talkToRoomIds.list(), m_watchVideoInRoomIds.list(),
                       m_streamVideoToRoomIds.list());
}

QString SetUserIntercomSummaryRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The ids themselves are printed, not just their number.
    builder.addInt64List(QStringLiteral("m_listenInRoomIds"), m_listenInRoomIds.list());
    builder.addInt64List(QStringLiteral("m_talkToRoomIds"), m_talkToRoomIds.list());
    builder.addInt64List(QStringLiteral("m_watchVideoInRoomIds"), m_watchVideoInRoomIds.list());
    builder.addInt64List(QStringLiteral("m_streamVideoToRoomIds"), m_streamVideoToRoomIds.list());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserIntercomSummaryRequest);
CORVAN_MESSAGE_CLASS(SetUserIntercomSummaryResponse);
