/*
 * Codes and prints a request that carries one on/off flag for telemetry events. The list holds the
 * request id and then the flag, and fromArgs and toArgs must keep that order.
 */
#include "client_server_protocol/SetTelemetryEventsEnabledRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetTelemetryEventsEnabledRequest::SetTelemetryEventsEnabledRequest(qint32 requestId, bool isTelemetryEventsEnabled)
    : Request(NetworkMessageType::SetTelemetryEventsEnabledRequest, requestId)
    , m_isTelemetryEventsEnabled(isTelemetryEventsEnabled)
{
}

SetTelemetryEventsEnabledRequest SetTelemetryEventsEnabledRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto isTelemetryEventsEnabled = in.read<bool>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The flag is false in this default request, just as in a valid request to turn events
        // off, so the flag alone can't show that decoding failed.
        return SetTelemetryEventsEnabledRequest();
    }
    return SetTelemetryEventsEnabledRequest(requestId, isTelemetryEventsEnabled);
}

ArgList SetTelemetryEventsEnabledRequest::toArgs() const
{
    return messageArgs(requestId(), m_isTelemetryEventsEnabled);
}

// No requestId() item.
QString SetTelemetryEventsEnabledRequest::toString() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.addBool(QStringLiteral("m_isTelemetryEventsEnabled"), m_isTelemetryEventsEnabled);
    return builder.toString();
}

} // namespace client_server_protocol

// The response is named here as well, since its class is defined wholly in the header.
CORVAN_MESSAGE_CLASS(SetTelemetryEventsEnabledRequest);
CORVAN_MESSAGE_CLASS(SetTelemetryEventsEnabledResponse);
