/*
 * Converts a response whose sole argument is the request id it answers.
 */
#include "client_server_protocol/TelemetrySnapshotsResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TelemetrySnapshotsResponse TelemetrySnapshotsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // Without a readable id the response cannot be matched to its request, so a default one is
    // returned.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TelemetrySnapshotsResponse();
    }
    return TelemetrySnapshotsResponse(requestId);
}

ArgList TelemetrySnapshotsResponse::toArgs() const
{
    return messageArgs(requestId());
}

QString TelemetrySnapshotsResponse::toString() const
{
    // There are no fields of its own to add to the base text.
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TelemetrySnapshotsResponse);
