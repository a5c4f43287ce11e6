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
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() <= MaxBodyBytes)
            return;
        qWarning().noquote() << "Answer over" << MaxBodyBytes << "bytes from"
                             << reply->url().toString(QUrl::RemoveQuery);
        reply->abort();
    });
}

} // namespace push_notification_sender_impl
