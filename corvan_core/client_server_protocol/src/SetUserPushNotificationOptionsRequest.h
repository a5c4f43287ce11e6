#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "UserPushNotificationOptions.h"

namespace client_server_protocol {

// Whether the sending session gets push notifications, and in which presence
// statuses. Options that do not decode read as the defaults.
class SetUserPushNotificationOptionsRequest : public Request
{
public:
    SetUserPushNotificationOptionsRequest() : Request(NetworkMessageType::SetUserPushNotificationOptionsRequest) {}
    SetUserPushNotificationOptionsRequest(qint32 requestId,
                                          const UserPushNotificationOptions &userPushNotificationOptions);

    static SetUserPushNotificationOptionsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    // Without a null item: a null request prints its id and options.
    QString toString() const override;

    const UserPushNotificationOptions &userPushNotificationOptions() const { return m_userPushNotificationOptions; }

private:
    UserPushNotificationOptions m_userPushNotificationOptions;
};

class SetUserPushNotificationOptionsResponse final
    : public ErrorOnlyResponse<SetUserPushNotificationOptionsResponse,
                               NetworkMessageType::SetUserPushNotificationOptionsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
