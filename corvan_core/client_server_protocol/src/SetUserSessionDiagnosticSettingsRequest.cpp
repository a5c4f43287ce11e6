/*
 * Converts the diagnostic settings request and its response between objects, argument lists and
 * debug text. The settings are packed into a byte array of their own, so the outer list stays at
 * two values whatever the settings hold. The response is likewise two values, the request id and
 * an error. In both directions the order of values is the contract between fromArgs and toArgs.
 */
#include "client_server_protocol/SetUserSessionDiagnosticSettingsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserSessionDiagnosticSettingsRequest::SetUserSessionDiagnosticSettingsRequest(
    qint32 requestId, const UserSessionDiagnosticSettings &userSessionDiagnosticSettings)
    : Request(NetworkMessageType::SetUserSessionDiagnosticSettingsRequest, requestId)
    , m_userSessionDiagnosticSettings(userSessionDiagnosticSettings)
{
}

SetUserSessionDiagnosticSettingsRequest SetUserSessionDiagnosticSettingsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userSessionDiagnosticSettings = in.read<QByteArray>();
    // Fails when the id or the byte array itself cannot be read; the default request returned then
    // has lost the sender's id.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserSessionDiagnosticSettingsRequest();
    }
    // Decoding comes last and cannot reject the message, so the id survives even when the settings
    // do not.
    return SetUserSessionDiagnosticSettingsRequest(
        requestId, UserSessionDiagnosticSettings::fromByteArray(userSessionDiagnosticSettings));
}

ArgList SetUserSessionDiagnosticSettingsRequest::toArgs() const
{
    return messageArgs(requestId(), m_userSessionDiagnosticSettings.toByteArray());
}

QString SetUserSessionDiagnosticSettingsRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userSessionDiagnosticSettings.toString()"),
                m_userSessionDiagnosticSettings.toString());
    return builder.toString();
}

SetUserSessionDiagnosticSettingsResponse SetUserSessionDiagnosticSettingsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    // This is about reading the list. A refusal held in the error value is ordinary content: a
    // list with id 7 and a refusal gives response 7 with that refusal.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserSessionDiagnosticSettingsResponse();
    }
    return SetUserSessionDiagnosticSettingsResponse(requestId, error);
}

ArgList SetUserSessionDiagnosticSettingsResponse::toArgs() const
{
    // The error is written whatever its value, since fromArgs reads it as a required value.
    return messageArgs(requestId(), error());
}

QString SetUserSessionDiagnosticSettingsResponse::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserSessionDiagnosticSettingsRequest);
CORVAN_MESSAGE_CLASS(SetUserSessionDiagnosticSettingsResponse);
