/*
 * Builds, parses, writes and prints the answer that describes the server. The five items go out as
 * Int32, Int64, String, String and UInt16, and fromArgs() reads them back by position, so a change
 * to one side needs the same change on the other. The constructor's parameters follow the same
 * order.
 */
#include "server_control_protocol/ServerInitialInfoResponse.h"

#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

namespace corvan_server_control_protocol {

ServerInitialInfoResponse::ServerInitialInfoResponse()
    : Response(NetworkMessageType::ServerInitialInfoResponse)
{
}

ServerInitialInfoResponse::ServerInitialInfoResponse(qint32 requestId, qint64 processId,
                                                     const QString &workingDirectory, const QString &host,
                                                     quint16 port)
    : Response(NetworkMessageType::ServerInitialInfoResponse, requestId)
    , m_processId(processId)
    , m_workingDirectory(workingDirectory)
    , m_host(host)
    , m_port(port)
{
}

ServerInitialInfoResponse::~ServerInitialInfoResponse() = default;

ServerInitialInfoResponse ServerInitialInfoResponse::fromArgs(const ArgList &args)
{
    // The reader moves one item further with each call, so these reads must stay in the order of
    // toArgs().
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 processId = reader.readInt64();
    const QString workingDirectory = reader.readString();
    const QString host = reader.readString();
    // The port has to arrive as a UInt16 item. An Int32 item holding 80 is refused although the
    // number would fit.
    const quint16 port = reader.readUInt16();
    // Empty strings and zeros are no errors; only a missing item or one of the wrong type is.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The default-constructed answer is null, which decode() turns into nullptr.
        return ServerInitialInfoResponse();
    }
    return ServerInitialInfoResponse(requestId, processId, workingDirectory, host, port);
}

ArgList ServerInitialInfoResponse::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendInt64(m_processId);
    args.appendString(m_workingDirectory);
    args.appendString(m_host);
    args.appendUInt16(m_port);
    return args;
}

QString ServerInitialInfoResponse::toString() const
{
    // The pair is "isNull()", not "m_isNull": a null response still shows every field.
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(
        QStringLiteral("corvan_server_control_protocol::ServerInitialInfoResponse::toString")));
    builder.addBool(QStringLiteral("isNull()"), isNull());
    // Goes by the accessor's name because the id is a private member of Response.
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_processId"), QString::number(m_processId));
    builder.add(QStringLiteral("m_workingDirectory"), m_workingDirectory);
    builder.add(QStringLiteral("m_host"), m_host);
    builder.add(QStringLiteral("m_port"), QString::number(m_port));
    return builder.toString();
}

} // namespace corvan_server_control_protocol
