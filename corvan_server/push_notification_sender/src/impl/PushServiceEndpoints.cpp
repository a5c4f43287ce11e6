/*
 * Packs the build's configuration macros into one set of endpoints.
 */
#include "PushServiceEndpoints.h"

namespace push_notification_sender_impl {

PushServiceEndpoints PushServiceEndpoints::buildDefaults()
{
    PushServiceEndpoints endpoints;
    // QStringLiteral takes string literals, so these macros must be defined with their quotes, and
    // a changed value needs a new build.
    endpoints.apnsProductionBaseUrl = QUrl(QStringLiteral(CORVAN_APNS_PRODUCTION_BASE_URL));
    endpoints.apnsSandboxBaseUrl = QUrl(QStringLiteral(CORVAN_APNS_SANDBOX_BASE_URL));
    endpoints.apnsTopic = QStringLiteral(CORVAN_APNS_TOPIC);
    endpoints.fcmHost = QStringLiteral(CORVAN_FCM_HOST);
    endpoints.fcmProjectId = QStringLiteral(CORVAN_FCM_PROJECT_ID);
    endpoints.pushTokenServiceBaseUrl = QUrl(QStringLiteral(CORVAN_PUSH_TOKEN_SERVICE_BASE_URL));
    return endpoints;
}

} // namespace push_notification_sender_impl
