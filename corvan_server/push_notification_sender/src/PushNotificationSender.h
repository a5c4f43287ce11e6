#pragma once

#include "PushNotificationTarget.h"
#include "TextMessage.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class Engine;

// The one way the server asks for a push to a device. Each call addresses
// one device session; callers loop over the sessions themselves. Nothing
// is reported back. Main thread only.
class PushNotificationSender : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<PushNotificationSender *(Engine *engine, QObject *parent)>;
    // Runs release once the writes of the current turn are stored (true)
    // or lost (false).
    using AfterStored = std::function<void(std::function<void(bool isStored)> release)>;

    explicit PushNotificationSender(QObject *parent) : QObject(parent) {}

    // The sender of the push services, with the endpoints the program was
    // built with, unless a factory is installed.
    static PushNotificationSender *create(Engine *engine, QObject *parent);
    // Replaces what create() makes, for tests that record the pushes; an
    // empty factory restores the default.
    static void setFactory(Factory factory);

    virtual void sendTextMessage(const TextMessage &textMessage, const PushNotificationTarget &target) = 0;
    virtual void sendNudge(qint64 senderUserId, qint64 roomId, const PushNotificationTarget &target) = 0;
    virtual void sendVoIp(const QByteArray &callId, qint64 roomId, qint64 callerUserId,
                          const PushNotificationTarget &target) = 0;
    virtual void sendTest(const PushNotificationTarget &target) = 0;
    // Whether a push to the target's device can go out now: pushes are on,
    // the device is one the push services serve and the bearer token of
    // its service is held. A caller that tells someone the device was
    // reached asks first.
    virtual bool canReach(const PushNotificationTarget &target) const = 0;
    // A text message's push leaves only once the message is stored, and
    // never when its write is lost; without this, after the hold-back alone.
    virtual void setAfterStored(AfterStored afterStored) { Q_UNUSED(afterStored) }
    // The device session of the target ended: the text-message pushes held
    // back for it go nowhere.
    virtual void withdrawTextMessagePushes(const PushNotificationTarget &target) { Q_UNUSED(target) }
};
