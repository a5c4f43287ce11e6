/*
 * Holds what responses share, the request id and the error part, and builds the debug text that
 * derived classes extend.
 */
#include "client_server_protocol/Response.h"

namespace client_server_protocol {

Response::Response(NetworkMessageType type)
    : NetworkMessage(type, true)
{
}

Response::Response(NetworkMessageType type, qint32 requestId, const ResponseError &error)
    : NetworkMessage(type, false)
    , m_requestId(requestId)
    , m_error(error)
{
}

QString Response::toString() const
{
    ToStringBuilder builder(QStringLiteral("Response"));
    builder.addBool(QStringLiteral("m_isNull"), isNull());
    builder.add(QStringLiteral("m_requestId"), QString::number(m_requestId));
    builder.add(QStringLiteral("m_error.toString()"), m_error.toString());
    return builder.toString();
}

ToStringBuilder Response::debugTextBuilder() const
{
    // The qualified name bypasses the virtual call. Derived toString() methods call this builder,
    // so a virtual call from here would recurse without end.
    return ToStringBuilder(type().name(), Response::toString());
}

} // namespace client_server_protocol
