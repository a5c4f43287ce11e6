/*
 * Encodes and decodes the crash test request: a request id and a small number that picks the
 * thread.
 */
#include "client_server_protocol/SimulateServerCrashRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SimulateServerCrashRequest::SimulateServerCrashRequest(qint32 requestId, qint8 crashThreadType)
    : Request(NetworkMessageType::SimulateServerCrashRequest, requestId)
    , m_crashThreadType(crashThreadType)
{
}

SimulateServerCrashRequest SimulateServerCrashRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // A list with just the id 7 gives request 7 with type 0, the same as asking for the main
    // thread.
    const auto crashThreadType = in.readOptional<qint8>(0);
    return SimulateServerCrashRequest(requestId, crashThreadType);
}

ArgList SimulateServerCrashRequest::toArgs() const
{
    return messageArgs(requestId(), m_crashThreadType);
}

QString SimulateServerCrashRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The qint8 is promoted to an integer, so 1 prints as the digit and not as a character.
    builder.add(QStringLiteral("m_crashThreadType"), QString::number(m_crashThreadType));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SimulateServerCrashRequest);
CORVAN_MESSAGE_CLASS(SimulateServerCrashResponse);
