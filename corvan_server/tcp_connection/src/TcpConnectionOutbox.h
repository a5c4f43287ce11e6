#pragma once

#include "OutgoingNetworkMessage.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

#include <functional>
#include <memory>

class QTimer;
class TcpConnection;

namespace tcp_connection_impl {
class TcpOutboxQueue;
class TcpSocketWorker;
class TcpSocketWorkerThread;
struct TcpSocketWorkerDelivery;
}

// Holds what the main thread sends to clients during one turn of its event
// loop, and hands it to the socket worker threads when the turn ends: one
// wake-up per thread, each connection's frames together. What a turn sends
// waits until the last write transaction opened by the turn's end, and so
// every one before it, is on disk, which may be some turns later, so a
// client never holds an answer or event of a write that a crash can take
// back; each connection's frames keep their order. A ping's answer waits
// only behind its own connection's frames. Transactions are known
// by their numbers, so a report missed or made before the outbox listened
// never lets a turn go early. The turns' frames leave from the storage's
// flushing thread as soon as its flush ends (writeStoredHook), else when
// the report reaches the main thread; what a lost write changes, and the
// releases, run in the main thread. Main thread only, but the hook.
class TcpConnectionOutbox : public QObject
{
    Q_OBJECT

public:
    // The error text of the answers of a turn whose writes could not be
    // stored: the disk may or may not hold them.
    static constexpr char StorageFailureText[] = "Storage failure: the change may not have been stored.";

    explicit TcpConnectionOutbox(QObject *parent);
    ~TcpConnectionOutbox() override;

    void send(TcpConnection *connection, const QSharedPointer<const OutgoingNetworkMessage> &message);
    // The connection goes: its worker ends in its own thread, after what the
    // connection was sent before (an answer, then the close).
    void close(TcpConnection *connection);

    // Runs release in this thread once what this turn sends may leave:
    // with true when the writes before are stored, with false when they are
    // lost; in order with the turns' frames. For what reaches clients by
    // other roads (web answers and events). At once when nothing waits.
    void afterStored(std::function<void(bool isStored)> release);

    // Where the storage stands when the outbox starts to follow it: the last
    // transaction opened and the last one reported; what this turn sends
    // waits for the transactions opened before too.
    void followWriteTransactions(qint64 lastOpened, qint64 lastReported);
    // For the storage's flushing thread (Engine::setWriteStoredHook): the
    // transactions up to the one passed are stored, so the turns that wait
    // for them leave from that thread, and the releases waiting for them
    // may run. It returns true when a release waits for one of them: then
    // the report must come here now; else it may come later. Harmless once
    // the outbox is gone.
    std::function<bool(qint64 lastTransaction)> writeStoredHook() const;

public slots:
    // What this turn sends waits for this transaction too.
    void onWriteTransactionOpened(qint64 transaction);
    // The transaction's COMMIT failed and its writes were taken back, so
    // what is read after its loss is reported holds nothing of it.
    void onWriteTransactionRolledBack(qint64 transaction);
    // The transaction, and every one before it, is reported: stored, or
    // lost: then every connection that was to hear of it is closed, so that
    // its client resynchronises instead of trusting what was lost; each
    // answer of the turn leaves as a failure ahead of the close.
    void onWriteTransactionStored(qint64 transaction, bool isStored);

private:
    struct Entry
    {
        // Null once the connection has gone.
        TcpConnection *connection;
        tcp_connection_impl::TcpSocketWorker *worker;
        QList<QSharedPointer<const OutgoingNetworkMessage>> messages;
        // The worker ends after these frames.
        bool isLast;
        // An answer is among the messages: a ping's answer joins them.
        bool hasAnswer = false;
    };
    // The releases of an ended turn, run once its transaction is reported.
    struct Releases
    {
        qint64 transaction;
        QList<std::function<void(bool)>> releases;
    };

    // A ping's answer, sent ahead of the connection's held events.
    void sendPingAnswer(TcpConnection *connection, const QSharedPointer<const OutgoingNetworkMessage> &message);
    // Starts this turn's sends when none are open.
    void openTurn();
    void onTurnEnded();
    // Runs the releases of the turns whose transaction is reported or
    // noted stored by the hook, and has the hook ask for the report of the
    // next one that waits.
    void runReportedReleases();
    // The last transaction known stored here, reported or not.
    qint64 lastStored() const;
    void dropLostTurns(qint64 transaction);
    // Nothing was written since a transaction was reported lost: what a
    // turn sends now may tell of what that transaction wrote (a read of it,
    // a change found made already), so it is lost with it.
    bool leansOnALostWrite() const;
    // The open turn's frames as those of a lost turn; the connections closed.
    qsizetype loseOpenTurn();
    static void logLostTurn(qsizetype closedConnections);
    // The lost turn's frames of one worker: its answers leave as failures,
    // then the connection ends. True when a connection was closed.
    static bool loseFrames(tcp_connection_impl::TcpSocketWorkerThread *thread,
                           const tcp_connection_impl::TcpSocketWorkerDelivery &delivery);
    // The error answer of each answer among the messages, a ServerErrorEvent
    // for an answer whose class has no error form; events are left out.
    static QList<QSharedPointer<const OutgoingNetworkMessage>>
    failuresInPlaceOf(const QList<QSharedPointer<const OutgoingNetworkMessage>> &messages);

    // This turn's sends, while m_isTurnOpen.
    bool m_isTurnOpen = false;
    QList<Entry> m_entries;
    QList<std::function<void(bool)>> m_releases;
    // Ended turns with releases that wait for their report, in order.
    QList<Releases> m_waitingReleases;
    // Ended turns' frames; shared with the storage's flushing thread.
    std::shared_ptr<tcp_connection_impl::TcpOutboxQueue> m_queue;
    qint64 m_lastOpened = 0;
    qint64 m_lastReported = 0;
    // The last transaction reported lost whose writes may still be read,
    // 0 while none was; the last one reported stored.
    qint64 m_lastLost = 0;
    qint64 m_lastStoredReport = 0;
    // Rolled back, not yet reported.
    QList<qint64> m_rolledBack;
    // What the queue was last told the releases wait for (awaitReport).
    qint64 m_awaitedReport = 0;
    QTimer *m_turnEndTimer;
};
