#pragma once

#include "PushNotificationTarget.h"
#include "TextMessagePushPayload.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <map>
#include <utility>

class Engine;
class EngineEvent;
class GreenTimer;

namespace push_notification_sender_impl {

class PushNotificationClient;

// Holds text-message pushes back for five seconds and drops those whose
// message the recipient reads meanwhile. The entries are also indexed by
// message, so a read mark looks only at its message's entries.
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

    void enqueue(const TextMessagePushPayload &payload, const PushNotificationTarget &target);
    qsizetype size() const { return qsizetype(m_entries.size()); }

public slots:
    void sendPendingNotifications();
    void onEngineEvent(const EngineEvent &engineEvent);

private:
    struct Entry
    {
        TextMessagePushPayload payload;
        PushNotificationTarget target;
    };
    // Due time, then the reverse of the enqueueing order: among equal due
    // times the newest entry goes first.
    using Key = std::pair<qint64, qint64>;

    // By value: the key may be the one of the node it erases.
    void remove(Key key);

    PushNotificationClient *m_client;
    std::map<Key, Entry> m_entries;
    QHash<qint64, QList<Key>> m_keysByTextMessageId;
    qint64 m_enqueuedCount = 0;
    GreenTimer *m_timer;
};

} // namespace push_notification_sender_impl
