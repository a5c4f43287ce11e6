#include "PushReplyLimits.h"

#include "GreenTimer.h"

#include <QDebug>
#include <QNetworkReply>

namespace push_notification_sender_impl {

void PushReplyLimits::apply(QNetworkReply *reply)
{
    auto *deadline = new GreenTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &GreenTimer::timeout, reply, [reply] {
        qWarning().noquote() << "No complete answer in" << TimeoutInMillis << "ms from"
                             << reply->url().toString(QUrl::RemoveQuery);
        reply->abort();
    });
    deadline->start(TimeoutInMillis);
    // A finished reply waits for its deletion: its deadline must not fire
    // meanwhile and abort it, or log a time-out it never had.
    QObject::connect(reply, &QNetworkReply::finished, deadline, &GreenTimer::stop);
    // The managers follow none: where the answer sends a request, its
    // bearer token and content would go along.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (target.isEmpty())
            return;
        qWarning().noquote() << "Redirect to" << reply->url().resolved(target).toString(QUrl::RemoveQuery)
                             << "not followed from" << reply->url().toString(QUrl::RemoveQuery);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() <= MaxBodyBytes)
            return;
        qWarning().noquote() << "Answer over" << MaxBodyBytes << "bytes from"
                             << reply->url().toString(QUrl::RemoveQuery);
        reply->abort();
    });
}

} // namespace push_notification_sender_impl
