#include "PushNotificationSender.h"

namespace {
PushNotificationSender::Factory &pushNotificationSenderFactory()
{
    static PushNotificationSender::Factory factory;
    return factory;
}
} // namespace

PushNotificationSender *PushNotificationSender::create(Engine *engine, QObject *parent)
{
    const Factory &factory = pushNotificationSenderFactory();
    return factory ? factory(engine, parent) : nullptr;
}

void PushNotificationSender::setFactory(Factory factory)
{
    pushNotificationSenderFactory() = std::move(factory);
}
