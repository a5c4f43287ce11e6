#pragma once

#include "client_server_protocol/NetworkMessageType.h"

#include <QHash>
#include <QObject>
#include <QQueue>

#include <functional>
#include <utility>

class GreenTimer;

namespace network_message_processor_impl {

// Holds back what one user relays about one thing (his typing in a room,
// his progress on an attachment, his screen sharing in a room) to one copy
// per IntervalInMillis: each goes to a whole room, so a client sending them
// in a loop would multiply its traffic by all of its members. They are
// states, the last of which must arrive, so a repeat within the interval is
// not dropped but kept, in place of the one kept before, and goes when the
// interval ends. Main thread only.
class RelayThrottle : public QObject
{
    Q_OBJECT

public:
    // Far above a typing client's notices, sent when typing starts or
    // stops or every few seconds; a client that sends more only has its
    // state arrive up to this much later.
    static constexpr qint64 IntervalInMillis = 1000;
    // Things relayed within the interval, whole server; past them a
    // message goes nowhere.
    static constexpr qsizetype MaxEntries = 100000;
    // Things one user relays within the interval, whatever they are: a
    // client types in one room and hashes a few files at once.
    static constexpr qsizetype MaxEntriesPerSender = 32;

    // The throttle that is the server's direct child, made on first use.
    static RelayThrottle *instance(QObject *server);

    RelayThrottle(qint64 intervalInMillis, qsizetype maxEntries, qsizetype maxEntriesPerSender, QObject *parent);

    // Runs send at once if nothing of the type about the subject went from
    // the sender within the interval, otherwise keeps it for the
    // interval's end. False when a bound refuses it (logged); send is then
    // dropped.
    bool relay(client_server_protocol::NetworkMessageType type, qint64 senderUserId, qint64 subjectId,
               std::function<void()> send);
    // Sends at once what is kept of the type about the subject from the
    // sender, if anything, for what he sends next must not overtake it; the
    // interval runs on.
    void sendHeld(client_server_protocol::NetworkMessageType type, qint64 senderUserId, qint64 subjectId);

    // Things relayed within the interval, and among them those with a
    // message kept.
    qsizetype size() const { return m_entries.size(); }
    qsizetype heldCount() const;

private:
    struct Key
    {
        client_server_protocol::NetworkMessageType::Value type;
        qint64 senderUserId;
        qint64 subjectId;

        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, int(key.type), key.senderUserId, key.subjectId);
        }
    };
    struct Entry
    {
        qint64 sentAt;
        // The latest message kept within the interval; empty if none.
        std::function<void()> held;
    };

    // Sends what was kept for an interval that ended, and forgets the
    // entries whose interval ended with nothing kept.
    void onTimeout();
    void scheduleNext();
    void refuse(const Key &key, const char *bound);

    const qint64 m_intervalInMillis;
    const qsizetype m_maxEntries;
    const qsizetype m_maxEntriesPerSender;
    QHash<Key, Entry> m_entries;
    // Keys in the order their intervals started, with those start times; a
    // key whose entry started again since is found again further back.
    QQueue<std::pair<qint64, Key>> m_starts;
    QHash<qint64, qsizetype> m_entryCountsBySender;
    // Refusals since the last one logged with its sender; logged as a count
    // once the timer runs.
    qsizetype m_refusedSinceLog = 0;
    GreenTimer *m_timer;
};

} // namespace network_message_processor_impl
