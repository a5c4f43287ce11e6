#pragma once

#include "OutgoingNetworkMessage.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>

class QTimer;
class TcpConnection;

namespace tcp_connection_impl {
class TcpSocketWorker;
}

// Holds what the main thread sends to clients during one turn of its event
// loop, and hands it to the socket worker threads when the turn ends: one
// wake-up per thread, each connection's frames together. What a turn sends
// waits until every write transaction opened so far, its own included, is
// on disk, which may be some turns later, so a client never holds an answer
// or event of a write that a crash can take back; each connection's frames
// keep their order. Main thread only.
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

public slots:
    // What this turn sends waits for this transaction too.
    void onWriteTransactionOpened();
    // The oldest transaction not yet reported is stored, or is lost: then
    // every connection that was to hear of it is closed, so that its client
    // resynchronises instead of trusting what was lost; each answer of the
    // turn leaves as a failure ahead of the close.
    void onWriteTransactionStored(bool isStored);

private:
    struct Entry
    {
        // Null once the connection has gone or its group was closed to sends.
        TcpConnection *connection;
        tcp_connection_impl::TcpSocketWorker *worker;
        QList<QSharedPointer<const OutgoingNetworkMessage>> messages;
        // The worker ends after these frames.
        bool isLast;
    };
    // What one turn sent. When the turn ends, transactionCount becomes the
    // number of transactions opened by then: the group leaves once that
    // many are stored.
    struct Group
    {
        qint64 transactionCount;
        QList<Entry> entries;
    };
    static constexpr qint64 OpenGroup = -1;

    // The group of this turn's sends.
    Group &openGroup();
    void closeGroupToSends(Group &group);
    void onTurnEnded();
    // Hands the stored groups to the workers.
    void dispatch();
    void dropLostGroups();
    // The error answer of each answer among the messages, a ServerErrorEvent
    // for an answer whose class has no error form; events are left out.
    static QList<QSharedPointer<const OutgoingNetworkMessage>>
    failuresInPlaceOf(const QList<QSharedPointer<const OutgoingNetworkMessage>> &messages);

    QList<Group> m_groups;
    qint64 m_openedCount = 0;
    qint64 m_storedCount = 0;
    QTimer *m_turnEndTimer;
};
