/*
 * Carries the crash report texts as a request id and one string list. fromArgs does not look at
 * the number of texts, so an empty list makes a normal response, not a failed one.
 */
#include "client_server_protocol/ServerCrashReportsResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

ServerCrashReportsResponse::ServerCrashReportsResponse(qint32 requestId, const QStringList &crashReports)
    : Response(NetworkMessageType::ServerCrashReportsResponse, requestId, ResponseError())
    , m_crashReports(crashReports)
{
}

ServerCrashReportsResponse ServerCrashReportsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto crashReports = in.read<QStringList>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The default response holds no reports either, so an empty list does not by itself show
        // that decoding failed.
        return ServerCrashReportsResponse();
    }
    return ServerCrashReportsResponse(requestId, crashReports);
}

ArgList ServerCrashReportsResponse::toArgs() const
{
    return messageArgs(requestId(), m_crashReports);
}

// The reports are counted, not shown.
QString ServerCrashReportsResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The error is not among the arguments, so after decoding this pair shows the value the
    // constructor put in, not one that was sent.
    builder.add(QStringLiteral("error().toString()"), error().toString());
    builder.add(QStringLiteral("m_crashReports.size()"), QString::number(m_crashReports.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ServerCrashReportsResponse);
