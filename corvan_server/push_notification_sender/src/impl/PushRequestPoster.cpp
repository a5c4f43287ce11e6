/*
 * Feeds HTTP posts to a single network manager through a counter and a waiting line. post() starts
 * a request or queues it; the finished signal of a reply gives its slot to the next one waiting,
 * so replies alone move the line on. Nothing here is locked: calls belong on the poster's own
 * thread.
 */
#include "PushRequestPoster.h"

#include "PushReplyLimits.h"
#include "SslErrorText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace push_notification_sender_impl {

namespace {
PushRequestPoster *s_pushRequestPoster = nullptr;
} // namespace

PushRequestPoster::PushRequestPoster()
    : m_networkAccessManager(new QNetworkAccessManager(this))
{
    // Deletion is deferred past the finished signal, so onNetworkReplyFinished() can still read
    // the answer.
    m_networkAccessManager->setAutoDeleteReplies(true);
    m_networkAccessManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

PushRequestPoster *PushRequestPoster::instance()
{
    if (!s_pushRequestPoster) {
        s_pushRequestPoster = new PushRequestPoster();
        // Runs while the application object still exists, which the network
        // manager needs.
        qAddPostRoutine(&PushRequestPoster::destroyInstance);
    }
    return s_pushRequestPoster;
}

void PushRequestPoster::destroyInstance()
{
    // Harmless without an instance; a later instance() makes a new poster.
    delete s_pushRequestPoster;
    s_pushRequestPoster = nullptr;
}

void PushRequestPoster::post(const QNetworkRequest &request, const QJsonObject &body)
{
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Indented);
    // A newcomer cannot overtake: requests wait only while all 64 slots are taken, since a freed
    // one is refilled at once.
    if (m_requestsInFlight < MaxRequestsInFlight)
        return start(request, bytes);
    if (m_waitingRequests.size() >= MaxWaitingRequests) {
        qWarning().noquote() << "Too many push notifications waiting, dropped one to" << request.url().host();
        return;
    }
    m_waitingRequests.enqueue({request, bytes});
}

void PushRequestPoster::start(const QNetworkRequest &request, const QByteArray &body)
{
    ++m_requestsInFlight;
    QNetworkReply *reply = m_networkAccessManager->post(request, body);
    PushReplyLimits::apply(reply);
    connect(reply, &QNetworkReply::sslErrors, this, &PushRequestPoster::onSslErrors);
    connect(reply, &QNetworkReply::finished, this, &PushRequestPoster::onNetworkReplyFinished);
}

void PushRequestPoster::onSslErrors(const QList<QSslError> &errors)
{
    // Not ignored: the reply then finishes with an error.
    qCritical() << sslErrorsToString(errors);
}

void PushRequestPoster::onNetworkReplyFinished()
{
    // Frees the slot before refilling it: 64, 63, then 64 again. Aborted replies finish too, so
    // they also give their slot back.
    --m_requestsInFlight;
    if (!m_waitingRequests.isEmpty()) {
        const auto [request, body] = m_waitingRequests.dequeue();
        start(request, body);
    }
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply->error() == QNetworkReply::NoError)
        return;
    // The service's explanation, as much as a log line should hold.
    qWarning() << "Cannot send push notification:" << reply->errorString() << ";" << reply->read(1024);
}

} // namespace push_notification_sender_impl
