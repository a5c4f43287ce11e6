#pragma once

#include "PushNotificationSender.h"
#include "PushNotificationTarget.h"
#include "TextMessagePushPayload.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <utility>

class Engine;
class EngineEvent;
class GreenTimer;

namespace push_notification_sender_impl {

class PushNotificationClient;

// Holds text-message pushes back for five seconds, and until their message
// is stored, gives those whose message is edited meanwhile the edited body,
// then holds them until the edit is stored too, and drops those whose
// message the recipient reads meanwhile, whose message goes (deleted, with
// its room, its history or its author), whose recipient leaves the room or
// is deleted, or whose device session ends. The entries are also indexed by
// message, so a read mark looks only at its message's entries, and by
// recipient (a target is a device of its recipient), so a membership that
// goes looks only at its user's.
class TextMessagePushQueue : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 HoldBack = 5000;
    static constexpr qint64 TickInterval = 500;
    // Far above what five seconds of traffic fill; a flood beyond it is
    // dropped rather than held.
    static constexpr qsizetype MaxEntries = 100000;

    TextMessagePushQueue(Engine *engine, PushNotificationClient *client, QObject *parent);

    // Each push enqueued from here on waits for the writes of its turn, the
    // message's; one whose write is lost is dropped.
    void setAfterStored(PushNotificationSender::AfterStored afterStored) { m_afterStored = std::move(afterStored); }
    void enqueue(const TextMessagePushPayload &payload, const PushNotificationTarget &target);
    qsizetype size() const { return qsizetype(m_entries.size()); }
    // Its device session ended: none of its pushes may reach the device.
    void dropEntriesOfTarget(const PushNotificationTarget &target);

public slots:
    void sendPendingNotifications();
    void onEngineEvent(const EngineEvent &engineEvent);

private:
    struct Entry
    {
        TextMessagePushPayload payload;
        PushNotificationTarget target;
        // Writes it tells of that are not yet on disk: its message's, and
        // those of the edits that gave it its body.
        int unstoredWrites;
    };
    // Due time, then the reverse of the enqueueing order: among equal due
    // times the newest entry goes first.
    using Key = std::pair<qint64, qint64>;
    // The keys of one message's or one recipient's entries in enqueueing
    // order. A removal only counts: the pushes of one message to thousands
    // of devices go in one tick, and a search of the list for each cost
    // their square. Keys removed are skipped where the list is read, and
    // dropped from it once they are the larger part.
    struct Keys
    {
        QList<Key> keys;
        qsizetype live = 0;
    };

    // Has the entry wait for the writes of the current turn.
    void awaitStored(Key key);
    void onStored(Key key, bool isStored);
    void dropReadEntries(const EngineEvent &engineEvent);
    // The body of each waiting push of an edited message made anew.
    void followEdits(const EngineEvent &engineEvent);
    void dropEntriesOfTextMessage(qint64 textMessageId);
    // Those whose message is no longer found, in the room or, for 0, anywhere.
    void dropEntriesOfGoneTextMessages(qint64 roomId);
    void dropEntriesWhere(const std::function<bool(const TextMessagePushPayload &payload)> &isDropped);
    void dropEntriesOfRecipientWhere(qint64 recipientUserId, const std::function<bool(const Entry &entry)> &isDropped);
    // The keys of the list whose entries are still held.
    QList<Key> liveKeys(const Keys &keys) const;
    // By value: the key may be the one of the node it erases.
    void remove(Key key);

    Engine *m_engine;
    PushNotificationClient *m_client;
    PushNotificationSender::AfterStored m_afterStored;
    std::map<Key, Entry> m_entries;
    QHash<qint64, Keys> m_keysByTextMessageId;
    QHash<qint64, Keys> m_keysByRecipientUserId;
    qint64 m_enqueuedCount = 0;
    GreenTimer *m_timer;
};

} // namespace push_notification_sender_impl
