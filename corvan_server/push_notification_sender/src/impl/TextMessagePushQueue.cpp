#include "TextMessagePushQueue.h"

#include "Engine.h"
#include "GreenTimer.h"
#include "PushNotificationClient.h"
#include "TextMessagesUpdatedEngineEvent.h"

namespace push_notification_sender_impl {

TextMessagePushQueue::TextMessagePushQueue(Engine *engine, PushNotificationClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_timer(new GreenTimer(this))
{
    connect(engine, &Engine::engineEvent, this, &TextMessagePushQueue::onEngineEvent);
    connect(m_timer, &GreenTimer::timeout, this, &TextMessagePushQueue::sendPendingNotifications);
    m_timer->setInterval(TickInterval);
    m_timer->start();
}

void TextMessagePushQueue::enqueue(const TextMessagePushPayload &payload, const PushNotificationTarget &target)
{
    if (size() >= MaxEntries) {
        qWarning() << "Too many text-message pushes waiting, dropped the one of textMessageId="
                   << payload.textMessageId() << "to userId=" << payload.recipientUserId();
        return;
    }
    // A duration: a step of the system time neither sends a push at once
    // nor holds it for hours.
    const Key key(GreenTimer::threadSteadyClockNow() + HoldBack, -++m_enqueuedCount);
    m_entries.emplace(key, Entry{payload, target});
    m_keysByTextMessageId[payload.textMessageId()].append(key);
}

void TextMessagePushQueue::sendPendingNotifications()
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    while (!m_entries.empty() && m_entries.begin()->first.first <= now) {
        const Entry entry = m_entries.begin()->second;
        remove(m_entries.begin()->first);
        m_client->sendTextMessage(entry.payload, entry.target);
    }
}

void TextMessagePushQueue::onEngineEvent(const EngineEvent &engineEvent)
{
    if (engineEvent.type() != EngineEventType::TextMessagesUpdated)
        return;
    const auto &event = static_cast<const TextMessagesUpdatedEngineEvent &>(engineEvent);
    for (const TextMessage &textMessage : event.textMessages().textMessages()) {
        const auto keys = m_keysByTextMessageId.constFind(textMessage.textMessageId());
        if (keys == m_keysByTextMessageId.cend())
            continue;
        const TextMessageReadTimestamps &readers = textMessage.properties().textMessageReadTimestamps();
        const QList<Key> candidates = keys.value();
        for (const Key &key : candidates) {
            if (readers.contains(m_entries.at(key).payload.recipientUserId()))
                remove(key);
        }
    }
}

void TextMessagePushQueue::remove(Key key)
{
    const auto entry = m_entries.find(key);
    const qint64 textMessageId = entry->second.payload.textMessageId();
    m_entries.erase(entry);
    const auto keys = m_keysByTextMessageId.find(textMessageId);
    keys->removeOne(key);
    if (keys->isEmpty())
        m_keysByTextMessageId.erase(keys);
}

} // namespace push_notification_sender_impl
