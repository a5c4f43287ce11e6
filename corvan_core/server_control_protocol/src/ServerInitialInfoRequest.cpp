/*
 * Builds, parses, writes and prints a request that carries nothing but its id. That id is a single
 * Int32 item, which the answer repeats so that the two can be matched.
 */
#include "server_control_protocol/ServerInitialInfoRequest.h"

#include "ArgReader.h"

#include <QDebug>

namespace corvan_server_control_protocol {

ServerInitialInfoRequest::ServerInitialInfoRequest()
    : Request(NetworkMessageType::ServerInitialInfoRequest)
{
}

ServerInitialInfoRequest::ServerInitialInfoRequest(qint32 requestId)
    : Request(NetworkMessageType::ServerInitialInfoRequest, requestId)
{
}

ServerInitialInfoRequest::~ServerInitialInfoRequest() = default;

ServerInitialInfoRequest ServerInitialInfoRequest::fromArgs(const ArgList &args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    // An empty list ends here, so a payload made of the type number alone is refused; items after
    // the id are ignored.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // decode() sees the null request and returns nullptr.
        return ServerInitialInfoRequest();
    }
    return ServerInitialInfoRequest(requestId);
}

ArgList ServerInitialInfoRequest::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    return args;
}

QString ServerInitialInfoRequest::toString() const
{
    // Without this a null request would print as one with id 0.
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    return type().name() + QStringLiteral("[m_requestId=") + QString::number(requestId()) + QLatin1Char(']');
}

} // namespace corvan_server_control_protocol
