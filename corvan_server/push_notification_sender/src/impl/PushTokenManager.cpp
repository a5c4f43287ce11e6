/*
 * Fetches the tokens of both push services in one request and swaps them in together. A change of
 * the server options starts or stops the refresh timer; both the switch-on and a timer tick that
 * finds a token missing or near its end lead to requestTokens(), whose answer replaces m_tokens. A
 * failed fetch leaves the old tokens in place, and the next tick tries again.
 */
#include "PushTokenManager.h"

#include "Engine.h"
#include "GreenTimer.h"
#include "PushReplyLimits.h"
#include "PushTokenJsonUtil.h"
#include "ServerPropertyEngine.h"
#include "ServerPropertyWatcher.h"
#include "SslErrorText.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

namespace push_notification_sender_impl {

PushTokenManager::PushTokenManager(Engine *engine, const QUrl &pushTokenServiceBaseUrl, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_pushTokenServiceBaseUrl(pushTokenServiceBaseUrl)
    , m_networkAccessManager(new QNetworkAccessManager(this))
    , m_refreshTimer(new GreenTimer(this))
{
    m_networkAccessManager->setAutoDeleteReplies(true);
    m_networkAccessManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    connect(m_refreshTimer, &GreenTimer::timeout, this, &PushTokenManager::onRefreshTimerTimeout);
    auto *watcher = new ServerPropertyWatcher(ServerPropertyType::ServerPushNotificationOptions, engine, this);
    connect(watcher, &ServerPropertyWatcher::serverPropertyChanged, this,
            &PushTokenManager::applyPushNotificationOptions);
    // Takes up the options as they stand now, without waiting for a first change.
    applyPushNotificationOptions();
}

void PushTokenManager::applyPushNotificationOptions()
{
    if (m_engine->serverPropertyEngine()->serverPushNotificationOptions().isPushNotificationsEnabled()) {
        m_refreshTimer->start(RefreshInterval);
        // Goes through the event loop, so the constructor has returned before the first request is
        // made.
        QTimer::singleShot(0, this, &PushTokenManager::requestTokens);
    } else {
        m_refreshTimer->stop();
        qDebug() << "Push notifications disabled.";
    }
}

void PushTokenManager::onRefreshTimerTimeout()
{
    const qint64 now = GreenTimer::threadClockNow();
    const PushToken &apns = m_tokens.apns();
    const PushToken &fcm = m_tokens.fcm();
    // One token missing or near its end is enough to fetch both. With 600 seconds left a token
    // still passes; a tick later, at about 540, it does not, which leaves several more tries
    // before it expires.
    if (!apns.isNull() && apns.secondsToExpiration(now) >= RefreshAheadSeconds && !fcm.isNull() &&
        fcm.secondsToExpiration(now) >= RefreshAheadSeconds)
        return;
    requestTokens();
}

void PushTokenManager::requestTokens()
{
    if (m_pushTokenServiceBaseUrl.isEmpty()) {
        // Timer ticks come back here every minute, so the warning is given once per manager.
        if (!m_isMissingServiceLogged)
            qWarning() << "No push-token service is configured. Push notifications for mobile clients will not work.";
        m_isMissingServiceLogged = true;
        return;
    }
    QUrl url = m_pushTokenServiceBaseUrl;
    // Replaces any path the configured base address has; its scheme, host and port stay.
    url.setPath(QStringLiteral("/pushtoken/api/v1/push_tokens"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("corvan-version"), QStringLiteral(CORVAN_SERVER_VERSION));
    url.setQuery(query);
    QNetworkReply *reply = m_networkAccessManager->get(QNetworkRequest(url));
    PushReplyLimits::apply(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onTokensReplyFinished(reply); });
    // The tokens open every push service: their source is verified like
    // the services themselves.
    connect(reply, &QNetworkReply::sslErrors, this,
            [](const QList<QSslError> &errors) { qCritical() << sslErrorsToString(errors); });
}

void PushTokenManager::onTokensReplyFinished(QNetworkReply *reply)
{
    // Replies aborted by PushReplyLimits end here too.
    if (reply->error() != QNetworkReply::NoError) {
        // The query is cut off, which leaves the address to open in the firewall.
        const QString url = reply->request().url().toString().section(QLatin1Char('?'), 0, 0);
        qWarning().noquote().nospace()
            << "Can't access the pushtoken API at: " << '"' << url << '"'
            << ". Likely you need to open this address in the firewall."
            << " Push notifications for mobile clients will not work until this issue is resolved.";
        return;
    }
    PushTokenServerReply serverReply;
    // An answer that is not JSON leaves the tokens in use; the reader logs it.
    if (!PushTokenJsonUtil::fromJson(reply->readAll(), &serverReply))
        return;
    // Stored before the error is looked at, so tokens that come along with a reported error are
    // used. One that is null counts as missing at the next tick.
    m_tokens = serverReply.tokens();
    if (serverReply.serverError() != PushTokenServerError::None) {
        qWarning() << "The pushtoken API reported an error:" << serverReply.serverError().toInt()
                   << serverReply.serverErrorDetails();
        return;
    }
    qDebug() << "Push tokens received successfully. Push notifications will work on Android and iOS devices.";
}

} // namespace push_notification_sender_impl
