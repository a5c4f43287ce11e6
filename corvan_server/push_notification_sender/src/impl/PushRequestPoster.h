#pragma once

#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QQueue>
#include <QSslError>

#include <utility>

class QNetworkAccessManager;

namespace push_notification_sender_impl {

// Posts every APNs and FCM request of the process and logs the ones that
// fail; a failed push is given up. At most MaxRequestsInFlight go at once,
// the others wait in order, up to MaxWaitingRequests; past that a push is
// dropped and logged. One per process, made on first use.
class PushRequestPoster : public QObject
{
public:
    // The services answer in a fraction of a second, so this passes
    // hundreds of pushes a second, while a flood waits on our side.
    static constexpr int MaxRequestsInFlight = 64;
    // Tens of seconds of pushes at that pace.
    static constexpr qsizetype MaxWaitingRequests = 10000;

    static PushRequestPoster *instance();
    // Deletes the poster ahead of the application object, which otherwise
    // deletes it: its network thread then ends while the process still
    // runs, for tests that check what is left at exit.
    static void destroyInstance();

    void post(const QNetworkRequest &request, const QJsonObject &body);

    int requestsInFlight() const { return m_requestsInFlight; }
    qsizetype waitingRequestCount() const { return m_waitingRequests.size(); }

private:
    PushRequestPoster();

    void start(const QNetworkRequest &request, const QByteArray &body);
    void onSslErrors(const QList<QSslError> &errors);
    void onNetworkReplyFinished();

    QNetworkAccessManager *m_networkAccessManager;
    int m_requestsInFlight = 0;
    QQueue<std::pair<QNetworkRequest, QByteArray>> m_waitingRequests;
};

} // namespace push_notification_sender_impl
