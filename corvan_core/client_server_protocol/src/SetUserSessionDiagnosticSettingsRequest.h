#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"

#include "UserSessionDiagnosticSettings.h"

namespace client_server_protocol {

// Sets the echo switches of the sender's own session.
class SetUserSessionDiagnosticSettingsRequest : public Request
{
public:
    SetUserSessionDiagnosticSettingsRequest() : Request(NetworkMessageType::SetUserSessionDiagnosticSettingsRequest) {}
    SetUserSessionDiagnosticSettingsRequest(qint32 requestId,
                                            const UserSessionDiagnosticSettings &userSessionDiagnosticSettings);

    // Settings that do not decode are logged there and give the null
    // settings; the request stays valid.
    static SetUserSessionDiagnosticSettingsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    UserSessionDiagnosticSettings userSessionDiagnosticSettings() const { return m_userSessionDiagnosticSettings; }

private:
    UserSessionDiagnosticSettings m_userSessionDiagnosticSettings;
};

// Confirms new diagnostic settings.
class SetUserSessionDiagnosticSettingsResponse : public Response
{
public:
    SetUserSessionDiagnosticSettingsResponse() : Response(NetworkMessageType::SetUserSessionDiagnosticSettingsResponse)
    {
    }
    SetUserSessionDiagnosticSettingsResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::SetUserSessionDiagnosticSettingsResponse, requestId, error)
    {
    }

    static SetUserSessionDiagnosticSettingsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
