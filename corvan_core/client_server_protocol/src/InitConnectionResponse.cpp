/*
 * Carries the outcome of attaching to a session as a request id and a one-byte status. Decoding
 * sends the byte through castToStatus, so a received message holds one of the declared statuses.
 */
#include "client_server_protocol/InitConnectionResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

InitConnectionResponse::InitConnectionResponse(qint32 requestId, Status status)
    : Response(NetworkMessageType::InitConnectionResponse, requestId, ResponseError())
    , m_status(status)
{
}

// toArgs writes the status alone, so UnknownError is all that tells the receiver of the error
// given here.
InitConnectionResponse::InitConnectionResponse(qint32 requestId, const ResponseError &error)
    : Response(NetworkMessageType::InitConnectionResponse, requestId, error)
    , m_status(UnknownError)
{
}

InitConnectionResponse InitConnectionResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto status = in.read<qint8>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return InitConnectionResponse();
    }
    return InitConnectionResponse(requestId, castToStatus(status));
}

ArgList InitConnectionResponse::toArgs() const
{
    // The cast gives the argument the same type that fromArgs reads.
    return messageArgs(requestId(), qint8(m_status));
}

QString InitConnectionResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_status"), QString::number(int(m_status)));
    return builder.toString();
}

InitConnectionResponse::Status InitConnectionResponse::castToStatus(qint8 value)
{
    // A new status needs its case here too. The value 2, for example, has none: it is logged and
    // becomes UnknownError, which is 3.
    switch (value) {
    case Success:
    case NoSuchUserSessionError:
    case UnknownError:
        return Status(value);
    }
    qCritical() << "Unexpected statusValue:" << int(value);
    return UnknownError;
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(InitConnectionResponse);
