/*
 * Moves a chart request between its object form and an argument list: the request id, then the
 * checksum of the chart already held. The checksum is passed through as raw bytes and is not
 * interpreted here.
 */
#include "client_server_protocol/UsersToRoomsChartRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UsersToRoomsChartRequest::UsersToRoomsChartRequest(qint32 requestId, const QByteArray &slaveChartChecksum)
    : Request(NetworkMessageType::UsersToRoomsChartRequest, requestId)
    , m_slaveChartChecksum(slaveChartChecksum)
{
}

UsersToRoomsChartRequest UsersToRoomsChartRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto slaveChartChecksum = in.read<QByteArray>();
    // Only a failed read refuses the message. The checksum's length is not checked, so an empty
    // one, which asks for the full chart, is not turned away here.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UsersToRoomsChartRequest();
    }
    return UsersToRoomsChartRequest(requestId, slaveChartChecksum);
}

ArgList UsersToRoomsChartRequest::toArgs() const
{
    return messageArgs(requestId(), m_slaveChartChecksum);
}

QString UsersToRoomsChartRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The checksum is binary, so it is printed as hex.
    builder.addHex(QStringLiteral("m_slaveChartChecksum"), m_slaveChartChecksum);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UsersToRoomsChartRequest);
