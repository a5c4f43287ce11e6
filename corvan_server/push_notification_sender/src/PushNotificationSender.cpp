/*
 * Chooses which sender create() returns: the one an installed factory makes, or else the built-in
 * one.
 */
#include "PushNotificationSender.h"

#include "PushNotificationSenderImpl.h"

namespace {
// Held in a function, so it is constructed at first use, even if setFactory() runs before main.
PushNotificationSender::Factory &pushNotificationSenderFactory()
{
    static PushNotificationSender::Factory factory;
    return factory;
}
} // namespace

PushNotificationSender *PushNotificationSender::create(Engine *engine, QObject *parent)
{
    // An empty std::function tests false.
    if (const Factory &factory = pushNotificationSenderFactory())
        return factory(engine, parent);
    return new push_notification_sender_impl::PushNotificationSenderImpl(
        engine, push_notification_sender_impl::PushServiceEndpoints::buildDefaults(), parent);
}

void PushNotificationSender::setFactory(Factory factory)
{
    pushNotificationSenderFactory() = std::move(factory);
}
