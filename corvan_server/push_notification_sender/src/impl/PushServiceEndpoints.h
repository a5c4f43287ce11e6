#pragma once

#include <QString>
#include <QUrl>

namespace push_notification_sender_impl {

// Where the pushes and their tokens go: deployment configuration, fixed when
// the program is built (CMake cache entries of this module), replaced by
// tests that run local stand-ins of the services.
struct PushServiceEndpoints
{
    QUrl apnsProductionBaseUrl;
    QUrl apnsSandboxBaseUrl;
    // The iOS client's bundle identifier; incoming calls add ".voip".
    QString apnsTopic;
    // Host, with a port where it is not 443.
    QString fcmHost;
    QString fcmProjectId;
    // Empty when the deployment has no push-token service: then no push
    // service can be reached.
    QUrl pushTokenServiceBaseUrl;

    static PushServiceEndpoints buildDefaults();
};

} // namespace push_notification_sender_impl
