#pragma once

#include "PushNotificationSender.h"

#include <QList>
#include <QString>

// Stands in for the push services: keeps a line per push it was asked for
// ("text 15 to 8", "nudge 3 in 5 to 8", "voip in 5 from 3 to 8", "test to 8",
// "withdraw to 8" for the held pushes of a device session that ended)
// and the targets in the same order. install() makes the server create one,
// reachable through last(), until uninstall(). Links push_notification_sender.
class RecordingPushNotificationSender : public PushNotificationSender
{
public:
    using PushNotificationSender::PushNotificationSender;

    static void install()
    {
        setFactory([](Engine *, QObject *parent) { return s_last = new RecordingPushNotificationSender(parent); });
    }
    static void uninstall()
    {
        setFactory({});
        s_last = nullptr;
    }
    static RecordingPushNotificationSender *last() { return s_last; }

    // Installed while it lives: a member that comes before the server.
    struct Installation
    {
        Installation() { install(); }
        ~Installation() { uninstall(); }
        Installation(const Installation &) = delete;
        Installation &operator=(const Installation &) = delete;
    };

    void sendTextMessage(const TextMessage &textMessage, const PushNotificationTarget &target) override
    {
        record(QStringLiteral("text %1").arg(textMessage.textMessageId()), target);
    }
    void sendNudge(qint64 senderUserId, qint64 roomId, const PushNotificationTarget &target) override
    {
        record(QStringLiteral("nudge %1 in %2").arg(senderUserId).arg(roomId), target);
    }
    void sendVoIp(const QByteArray &, qint64 roomId, qint64 callerUserId, const PushNotificationTarget &target) override
    {
        record(QStringLiteral("voip in %1 from %2").arg(roomId).arg(callerUserId), target);
    }
    void sendTest(const PushNotificationTarget &target) override { record(QStringLiteral("test"), target); }
    bool canReach(const PushNotificationTarget &) const override { return isReaching; }
    void setAfterStored(AfterStored gate) override { afterStored = std::move(gate); }
    void withdrawTextMessagePushes(const PushNotificationTarget &target) override
    {
        record(QStringLiteral("withdraw"), target);
    }

    QStringList pushes;
    // What canReach() answers for every device.
    bool isReaching = true;
    QList<PushNotificationTarget> targets;
    // What the server gave it to wait for the disk with.
    AfterStored afterStored;

private:
    void record(const QString &what, const PushNotificationTarget &target)
    {
        pushes.append(what + QStringLiteral(" to %1").arg(target.userId()));
        targets.append(target);
    }

    static inline RecordingPushNotificationSender *s_last = nullptr;
};
