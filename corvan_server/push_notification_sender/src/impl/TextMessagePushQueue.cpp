/*
 * Holds text-message pushes for a while, so that those made pointless by a read mark or a deletion
 * are not sent, and edited ones carry the new text. m_entries owns them in order of due time; two
 * indexes, by message and by recipient, lead engine events to the entries they concern. A timer
 * tick hands due entries to the client once their writes are stored. Every removal goes through
 * remove(), which keeps the map and both indexes in step.
 */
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
    // A full queue refuses the newcomer; the pushes already held keep their place.
    if (size() >= MaxEntries) {
        qWarning() << "Too many text-message pushes waiting, dropped the one of textMessageId="
                   << payload.textMessageId() << "to userId=" << payload.recipientUserId();
        return;
    }
    // A duration: a step of the system time neither sends a push at once
    // nor holds it for hours.
    const Key key(GreenTimer::threadSteadyClockNow() + HoldBack, -++m_enqueuedCount);
    m_entries.emplace(key, Entry{payload, target, 0});
    // An index may list keys whose entry is gone, as remove() does not search the list; live
    // counts those still in m_entries.
    for (Keys *keys : {&m_keysByTextMessageId[payload.textMessageId()],
                       &m_keysByRecipientUserId[payload.recipientUserId()]}) {
        keys->keys.append(key);
        ++keys->live;
    }
    // Comes last: the callback may run at once and, for a lost write, remove the entry, which must
    // then be in the map and both indexes.
    awaitStored(key);
}

void TextMessagePushQueue::awaitStored(Key key)
{
    // A push tells of a message: it never tells of one, or of a text, that
    // a lost write took back.
    if (!m_afterStored)
        return;
    // Counted before the callback is handed over, since it may run at once and count down.
    ++m_entries.at(key).unstoredWrites;
    // The callback may outlive the queue, so it holds a guarded pointer and a copy of the key.
    m_afterStored([queue = QPointer(this), key](bool isStored) {
        if (queue)
            queue->onStored(key, isStored);
    });
}

void TextMessagePushQueue::onStored(Key key, bool isStored)
{
    // The entry may be gone by now. Keys are not reused, as their counter keeps growing, so a late
    // answer cannot hit another push. Enqueued and then edited, an entry waits for two writes; if
    // the first is lost it is removed, and the second answer finds nothing.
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
    // The map is sorted by due time, so the first key past now ends the walk: at 10000, keys of
    // 9000 and 10000 are looked at and 10001 stops it.
    for (auto entry = m_entries.cbegin(); entry != m_entries.cend() && entry->first.first <= now; ++entry) {
        if (entry->second.unstoredWrites == 0)
            due.append(entry->first);
    }
    for (const Key &key : std::as_const(due)) {
        // Looked up again, because sending an earlier one may have led to the removal of this one.
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            continue;
        // A copy, since remove() destroys the entry. It leaves the queue before it is sent, so
        // nothing that happens during the send can send it twice.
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
        // Read entries go first, so no new body is made for a push that is about to be dropped.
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
    // The event is used for its room alone, so the engine is asked which messages are gone; they
    // must have left it by now.
    case EngineEventType::ChatHistoryCleared:
        dropEntriesOfGoneTextMessages(static_cast<const ChatHistoryClearedEngineEvent &>(engineEvent).roomId());
        break;
    // One per member when a room goes, and one per room when a user does.
    case EngineEventType::UserToRoomRelationDeleted: {
        const auto &event = static_cast<const UserToRoomRelationDeletedEngineEvent &>(engineEvent);
        const qint64 roomId = event.roomId();
        dropEntriesOfRecipientWhere(event.userId(),
                                    [roomId](const Entry &entry) { return entry.payload.roomId() == roomId; });
        break;
    }
    case EngineEventType::UserDeleted: {
        const qint64 userId = static_cast<const UserDeletedEngineEvent &>(engineEvent).userId();
        dropEntriesOfRecipientWhere(userId, [](const Entry &) { return true; });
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
        // Read in place: every read mark of a large room comes here while
        // its message's pushes are held.
        QList<Key> read;
        // Keys are gathered first: remove() may rebuild or erase the very list this loop walks.
        for (const Key &key : keys.value().keys) {
            const auto entry = m_entries.find(key);
            if (entry != m_entries.end() && readers.contains(entry->second.payload.recipientUserId()))
                read.append(key);
        }
        for (const Key &key : std::as_const(read))
            remove(key);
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
        // A message without its old version in the event is treated as edited.
        if (old != olds.cend() && old->text() == textMessage.text()
            && old->textMarkupType() == textMessage.textMarkupType())
            continue;
        // Made once per message and shared by its entries; only the body is replaced, and the
        // titles stay.
        const QString body = PushTextUtil::textMessageBody(textMessage.text(), textMessage.textMarkupType(),
                                                           MentionResolver(m_engine, textMessage.roomId()));
        // A copy, because awaitStored() may remove an entry at once and change the list.
        const QList<Key> edited = liveKeys(keys.value());
        for (const Key &key : edited) {
            Entry &entry = m_entries.at(key);
            const TextMessagePushPayload &payload = entry.payload;
            // The new payload is complete before it is assigned, so reading the old one through
            // the reference is still valid. The key stays the same, so an edit does not extend the
            // hold-back.
            entry.payload = TextMessagePushPayload(entry.target, payload.recipientUserId(), payload.title(), body,
                                                   payload.roomId(), payload.textMessageId());
            // The edit is a write of its own: an entry whose message was already stored goes from
            // 0 back to 1 and waits again.
            awaitStored(key);
        }
    }
}

void TextMessagePushQueue::dropEntriesOfTextMessage(qint64 textMessageId)
{
    const auto found = m_keysByTextMessageId.constFind(textMessageId);
    if (found == m_keysByTextMessageId.cend())
        return;
    // Copied, because removing the last entry erases the index record that found points to.
    const QList<Key> keys = liveKeys(found.value());
    for (const Key &key : keys)
        remove(key);
}

// A roomId of 0 stands for all rooms.
void TextMessagePushQueue::dropEntriesOfGoneTextMessages(qint64 roomId)
{
    // Ids are collected before anything is dropped, as removal changes the index being walked.
    QList<qint64> goneIds;
    for (auto keys = m_keysByTextMessageId.cbegin(); keys != m_keysByTextMessageId.cend(); ++keys) {
        // All of a message's entries name its room: the first held one does.
        const QList<Key> &held = keys.value().keys;
        // Leading keys may be stale, but one live key is sure to be found: remove() erases an
        // index record when its last entry goes. The dereference below relies on that.
        const auto first = std::find_if(held.cbegin(), held.cend(),
                                        [this](const Key &key) { return m_entries.count(key) != 0; });
        const qint64 entryRoomId = m_entries.at(*first).payload.roomId();
        if ((roomId == 0 || entryRoomId == roomId)
            && m_engine->textMessageEngine()->findTextMessageByTextMessageId(keys.key()).isNull())
            goneIds.append(keys.key());
    }
    for (qint64 textMessageId : std::as_const(goneIds))
        dropEntriesOfTextMessage(textMessageId);
}

// Walks all held entries, as there is no index by room; the recipient and message variants use
// theirs.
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
    // Compares the whole target, so pushes to the user's other targets stay.
    dropEntriesOfRecipientWhere(target.userId(), [&target](const Entry &entry) { return entry.target == target; });
}

void TextMessagePushQueue::dropEntriesOfRecipientWhere(qint64 recipientUserId,
                                                       const std::function<bool(const Entry &entry)> &isDropped)
{
    const auto found = m_keysByRecipientUserId.constFind(recipientUserId);
    if (found == m_keysByRecipientUserId.cend())
        return;
    QList<Key> keys;
    for (const Key &key : liveKeys(found.value())) {
        if (isDropped(m_entries.at(key)))
            keys.append(key);
    }
    for (const Key &key : std::as_const(keys))
        remove(key);
}

QList<TextMessagePushQueue::Key> TextMessagePushQueue::liveKeys(const Keys &keys) const
{
    // Keeps the order of the list. live is the exact number of keys that will pass, so one
    // allocation is enough.
    QList<Key> live;
    live.reserve(keys.live);
    for (const Key &key : keys.keys) {
        if (m_entries.count(key) != 0)
            live.append(key);
    }
    return live;
}

// The key must be held: the result of find() is used unchecked, so callers pass keys they have
// just found in m_entries.
void TextMessagePushQueue::remove(Key key)
{
    const auto entry = m_entries.find(key);
    // Both ids are read before the erase, which destroys the payload they come from.
    const qint64 textMessageId = entry->second.payload.textMessageId();
    const qint64 recipientUserId = entry->second.payload.recipientUserId();
    m_entries.erase(entry);
    for (const auto &[index, id] : {std::pair(&m_keysByTextMessageId, textMessageId),
                                    std::pair(&m_keysByRecipientUserId, recipientUserId)}) {
        const auto keys = index->find(id);
        // Stale keys are cleared in bulk, so dropping many pushes of one message does not search
        // its list each time. A list of 100 keys is left alone at 42 live ones, as 2 * 42 + 16 is
        // 100, and rebuilt at 41, where the bound is 98. The entry is already out of m_entries, so
        // liveKeys() leaves its key out too.
        if (--keys->live == 0)
            index->erase(keys);
        else if (keys->keys.size() > 2 * keys->live + 16)
            keys->keys = liveKeys(*keys);
    }
}

} // namespace push_notification_sender_impl
