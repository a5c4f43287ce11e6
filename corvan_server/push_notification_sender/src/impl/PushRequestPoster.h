#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslError>

class QNetworkAccessManager;
class QNetworkRequest;

namespace push_notification_sender_impl {

// Posts every APNs and FCM request of the process and logs the ones that
// fail; a failed push is given up. One per process, made on first use.
class PushRequestPoster : public QObject
{
public:
    static PushRequestPoster *instance();
    // Deletes the poster ahead of the application object, which otherwise
    // deletes it: its network thread then ends while the process still
    // runs, for tests that check what is left at exit.
    static void destroyInstance();

    void post(const QNetworkRequest &request, const QJsonObject &body);

private:
    PushRequestPoster();

    void onSslErrors(const QList<QSslError> &errors);
    void onNetworkReplyFinished();

    QNetworkAccessManager *m_networkAccessManager;
};

} // namespace push_notification_sender_impl
