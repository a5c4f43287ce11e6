#include "TextMessagePushQueue.h"

#include "ChatHistoryClearedEngineEvent.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "MentionResolver.h"
#include "PushNotificationClient.h"
#include "PushTextUtil.h"
#include "RoomDeletedEngineEvent.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessageEngine.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserDeletedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"

#include <QPointer>

#include <algorithm>

namespace push_notification_sender_impl {

TextMessagePushQueue::TextMessagePushQueue(Engine *engine, PushNotificationClient *client, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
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
    m_entries.emplace(key, Entry{payload, target, 0});
    m_keysByTextMessageId[payload.textMessageId()].append(key);
    awaitStored(key);
}

void TextMessagePushQueue::awaitStored(Key key)
{
    // A push tells of a message: it never tells of one, or of a text, that
    // a lost write took back.
    if (!m_afterStored)
        return;
    ++m_entries.at(key).unstoredWrites;
    m_afterStored([queue = QPointer(this), key](bool isStored) {
        if (queue)
            queue->onStored(key, isStored);
    });
}

void TextMessagePushQueue::onStored(Key key, bool isStored)
{
    const auto entry = m_entries.find(key);
    if (entry == m_entries.end())
        return;
    if (isStored)
        --entry->second.unstoredWrites;
    else
        remove(key);
}

void TextMessagePushQueue::sendPendingNotifications()
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // One that waits for the disk past its hold-back goes at the first tick after.
    QList<Key> due;
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend() && entry->first.first <= now; ++entry) {
        if (entry->second.unstoredWrites == 0)
            due.append(entry->first);
    }
    for (const Key &key : std::as_const(due)) {
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            continue;
        const Entry entry = found->second;
        remove(key);
        m_client->sendTextMessage(entry.payload, entry.target);
    }
}

void TextMessagePushQueue::onEngineEvent(const EngineEvent &engineEvent)
{
    if (m_entries.empty())
        return;
    switch (engineEvent.type().value()) {
    case EngineEventType::TextMessagesUpdated:
        dropReadEntries(engineEvent);
        followEdits(engineEvent);
        break;
    case EngineEventType::TextMessageDeleted:
        dropEntriesOfTextMessage(
            static_cast<const TextMessageDeletedEngineEvent &>(engineEvent).textMessage().textMessageId());
        break;
    case EngineEventType::RoomDeleted: {
        const qint64 roomId = static_cast<const RoomDeletedEngineEvent &>(engineEvent).roomId();
        dropEntriesWhere([roomId](const TextMessagePushPayload &payload) { return payload.roomId() == roomId; });
        break;
    }
    case EngineEventType::ChatHistoryCleared:
        dropEntriesOfGoneTextMessages(static_cast<const ChatHistoryClearedEngineEvent &>(engineEvent).roomId());
        break;
    case EngineEventType::UserToRoomRelationDeleted: {
        const auto &event = static_cast<const UserToRoomRelationDeletedEngineEvent &>(engineEvent);
        dropEntriesWhere([&event](const TextMessagePushPayload &payload) {
            return payload.recipientUserId() == event.userId() && payload.roomId() == event.roomId();
        });
        break;
    }
    case EngineEventType::UserDeleted: {
        const qint64 userId = static_cast<const UserDeletedEngineEvent &>(engineEvent).userId();
        dropEntriesWhere([userId](const TextMessagePushPayload &payload) { return payload.recipientUserId() == userId; });
        // His own messages went without events of their own.
        dropEntriesOfGoneTextMessages(0);
        break;
    }
    default:
        break;
    }
}

void TextMessagePushQueue::dropReadEntries(const EngineEvent &engineEvent)
{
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

void TextMessagePushQueue::followEdits(const EngineEvent &engineEvent)
{
    const auto &event = static_cast<const TextMessagesUpdatedEngineEvent &>(engineEvent);
    const QList<TextMessage> &olds = event.oldTextMessages().textMessages();
    for (const TextMessage &textMessage : event.textMessages().textMessages()) {
        const auto keys = m_keysByTextMessageId.constFind(textMessage.textMessageId());
        if (keys == m_keysByTextMessageId.cend())
            continue;
        // Read marks and other properties change far more often than texts.
        const auto old = std::find_if(olds.cbegin(), olds.cend(), [&textMessage](const TextMessage &candidate) {
            return candidate.textMessageId() == textMessage.textMessageId();
        });
        if (old != olds.cend() && old->text() == textMessage.text()
            && old->textMarkupType() == textMessage.textMarkupType())
            continue;
        const QString body = PushTextUtil::textMessageBody(textMessage.text(), textMessage.textMarkupType(),
                                                           MentionResolver(m_engine, textMessage.roomId()));
        const QList<Key> edited = keys.value();
        for (const Key &key : edited) {
            Entry &entry = m_entries.at(key);
            const TextMessagePushPayload &payload = entry.payload;
            entry.payload = TextMessagePushPayload(entry.target, payload.recipientUserId(), payload.title(), body,
                                                   payload.roomId(), payload.textMessageId());
            awaitStored(key);
        }
    }
}

void TextMessagePushQueue::dropEntriesOfTextMessage(qint64 textMessageId)
{
    const QList<Key> keys = m_keysByTextMessageId.value(textMessageId);
    for (const Key &key : keys)
        remove(key);
}

void TextMessagePushQueue::dropEntriesOfGoneTextMessages(qint64 roomId)
{
    QList<qint64> goneIds;
    for (auto keys = m_keysByTextMessageId.cbegin(); keys != m_keysByTextMessageId.cend(); ++keys) {
        const qint64 entryRoomId = m_entries.at(keys.value().first()).payload.roomId();
        if ((roomId == 0 || entryRoomId == roomId)
            && m_engine->textMessageEngine()->findTextMessageByTextMessageId(keys.key()).isNull())
            goneIds.append(keys.key());
    }
    for (qint64 textMessageId : std::as_const(goneIds))
        dropEntriesOfTextMessage(textMessageId);
}

void TextMessagePushQueue::dropEntriesWhere(
    const std::function<bool(const TextMessagePushPayload &payload)> &isDropped)
{
    QList<Key> keys;
    for (const auto &[key, entry] : m_entries) {
        if (isDropped(entry.payload))
            keys.append(key);
    }
    for (const Key &key : std::as_const(keys))
        remove(key);
}

void TextMessagePushQueue::dropEntriesOfTarget(const PushNotificationTarget &target)
{
    QList<Key> keys;
    for (const auto &[key, entry] : m_entries) {
        if (entry.target == target)
            keys.append(key);
    }
    for (const Key &key : std::as_const(keys))
        remove(key);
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
