#pragma once

#include "PushTokens.h"

#include <QObject>
#include <QUrl>

class Engine;
class GreenTimer;
class QNetworkAccessManager;
class QNetworkReply;

namespace push_notification_sender_impl {

// Keeps the bearer tokens of both push services, fetched from the
// push-token service while push notifications are on: at once on every
// switch-on, then every minute while a token is missing or expires within
// ten minutes.
class PushTokenManager : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 RefreshInterval = 60000;
    static constexpr qint64 RefreshAheadSeconds = 600;

    PushTokenManager(Engine *engine, const QUrl &pushTokenServiceBaseUrl, QObject *parent);

    QByteArray apnsAccessToken() const { return m_tokens.apns().accessToken(); }
    QByteArray fcmAccessToken() const { return m_tokens.fcm().accessToken(); }
    const PushTokens &tokens() const { return m_tokens; }

private:
    void applyPushNotificationOptions();
    void onRefreshTimerTimeout();
    void requestTokens();
    void onTokensReplyFinished(QNetworkReply *reply);

    Engine *m_engine;
    QUrl m_pushTokenServiceBaseUrl;
    QNetworkAccessManager *m_networkAccessManager;
    GreenTimer *m_refreshTimer;
    PushTokens m_tokens;
    bool m_isMissingServiceLogged = false;
};

} // namespace push_notification_sender_impl
