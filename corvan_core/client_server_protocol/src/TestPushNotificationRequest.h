#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for a test push notification to the sender's sessions or to every
// session; administrators only.
class TestPushNotificationRequest : public Request
{
public:
    // Held as read: every value but SenderOnly is served as AllUsers.
    enum Target : qint32 {
        SenderOnly = 0,
        AllUsers = 1,
    };

    TestPushNotificationRequest() : Request(NetworkMessageType::TestPushNotificationRequest) {}
    TestPushNotificationRequest(qint32 requestId, Target target);

    static TestPushNotificationRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    Target target() const { return m_target; }

private:
    Target m_target = SenderOnly;
};

class TestPushNotificationResponse final
    : public ErrorOnlyResponse<TestPushNotificationResponse, NetworkMessageType::TestPushNotificationResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
