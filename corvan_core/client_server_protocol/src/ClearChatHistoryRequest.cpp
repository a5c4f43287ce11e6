/*
 * Carries a request to clear a room's chat history, limited either by message age or by a range of
 * creation times. Both forms share one argument list, where an age of -1 means that the range
 * counts. The receiver turns either form into one range through
 * toLocalTimeTopLevelTextMessageCreatedTimeRange, which accepts exactly one of the two.
 */
#include "client_server_protocol/ClearChatHistoryRequest.h"

#include "MessageCodec.h"

#include <QDateTime>

#include <limits>

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Only -1 means no age; 0 is an age and reaches up to now.
constexpr qint64 ClearChatHistoryRequestNoAge = -1;

} // namespace

ClearChatHistoryRequest::ClearChatHistoryRequest(qint32 requestId, qint64 roomId,
                                                 qint64 topLevelTextMessageAgeMillis,
                                                 const TimeRange &topLevelTextMessageCreatedTimeRange)
    : Request(NetworkMessageType::ClearChatHistoryRequest, requestId)
    , m_roomId(roomId)
    , m_topLevelTextMessageAgeMillis(topLevelTextMessageAgeMillis)
    , m_topLevelTextMessageCreatedTimeRange(topLevelTextMessageCreatedTimeRange)
{
}

ClearChatHistoryRequest ClearChatHistoryRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto ageMillis = in.read<qint64>();
    const auto startUtcMillis = in.read<qint64>();
    const auto endUtcMillis = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ClearChatHistoryRequest();
    }
    if (ageMillis == ClearChatHistoryRequestNoAge)
        return ClearChatHistoryRequest(requestId, roomId, ageMillis, TimeRange(startUtcMillis, endUtcMillis));
    // With an age given, the two bounds are still read but dropped, so a decoded request does not
    // carry both limits.
    return ClearChatHistoryRequest(requestId, roomId, ageMillis, TimeRange());
}

ArgList ClearChatHistoryRequest::toArgs() const
{
    // A null range holds 0 and 0.
    return messageArgs(requestId(), m_roomId, m_topLevelTextMessageAgeMillis,
                       m_topLevelTextMessageCreatedTimeRange.m_startUtcMillis,
                       m_topLevelTextMessageCreatedTimeRange.m_endUtcMillis);
}

QString ClearChatHistoryRequest::toString() const
{
    // The base builder leaves out the request id.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_topLevelTextMessageCreatedTimeRange"),
                m_topLevelTextMessageCreatedTimeRange.toString());
    return builder.toString();
}

// An age is measured against the clock of the machine that runs this, at the time of the call, so
// two calls can give different ends. A null range means there is no usable limit and must not be
// taken for the whole history.
TimeRange ClearChatHistoryRequest::toLocalTimeTopLevelTextMessageCreatedTimeRange() const
{
    if (isNull())
        return TimeRange();
    const bool hasAge = m_topLevelTextMessageAgeMillis != ClearChatHistoryRequestNoAge;
    const bool hasRange = !m_topLevelTextMessageCreatedTimeRange.m_isNull;
    if (!hasAge && !hasRange) {
        qCritical() << "No source of truth";
        return TimeRange();
    }
    if (hasAge && hasRange) {
        qCritical() << "Two different sources of truth";
        return TimeRange();
    }
    if (hasRange)
        return m_topLevelTextMessageCreatedTimeRange;
    // A negative age from the wire must not overflow: it reaches past now,
    // so the range ends at the latest time there is.
    qint64 endUtcMillis = 0;
    // With now at 1000000, an age of 60000 ends the range at 940000 and an age of -5000 at
    // 1005000. The lowest qint64 overflows and takes the maximum.
    if (qSubOverflow(QDateTime::currentMSecsSinceEpoch(), m_topLevelTextMessageAgeMillis, &endUtcMillis))
        endUtcMillis = std::numeric_limits<qint64>::max();
    return TimeRange(0, endUtcMillis);
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ClearChatHistoryRequest);
CORVAN_MESSAGE_CLASS(ClearChatHistoryResponse);
