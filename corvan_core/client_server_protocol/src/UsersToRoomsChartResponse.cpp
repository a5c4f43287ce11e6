/*
 * Carries a chart as one byte array behind the request id, with empty bytes standing for the null
 * chart. toArgs and fromArgs must agree on that special case, as it is how the answer says that
 * the asker's chart is current.
 */
#include "client_server_protocol/UsersToRoomsChartResponse.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UsersToRoomsChartResponse::UsersToRoomsChartResponse(qint32 requestId, const UsersToRoomsChart &chart)
    : Response(NetworkMessageType::UsersToRoomsChartResponse, requestId, ResponseError())
    , m_chart(chart)
{
}

UsersToRoomsChartResponse UsersToRoomsChartResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto chartBytes = in.read<QByteArray>();
    UsersToRoomsChart chart;
    // Empty bytes skip the parser and leave the chart as default-constructed. Bytes that are
    // present but do not parse refuse the message, so a damaged chart is not mistaken for the null
    // one.
    if (in.hasError() || (!chartBytes.isEmpty() && !NetworkMessageUtil::fromByteArray(chartBytes, &chart))) {
        qCritical() << "Wrong args:" << args.toString();
        return UsersToRoomsChartResponse();
    }
    return UsersToRoomsChartResponse(requestId, chart);
}

ArgList UsersToRoomsChartResponse::toArgs() const
{
    // A null chart travels as no bytes at all, not as a chart of nothing.
    return messageArgs(requestId(), m_chart.isNull() ? QByteArray() : NetworkMessageUtil::toByteArray(m_chart));
}

QString UsersToRoomsChartResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_chart"), m_chart.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UsersToRoomsChartResponse);
