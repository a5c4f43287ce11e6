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
// wake-up per thread, each connection's frames together. While the turn has
// an open write transaction, nothing leaves before its COMMIT, so a client
// never holds an answer or event of a write that a crash can take back.
// Main thread only.
class TcpConnectionOutbox : public QObject
{
    Q_OBJECT

public:
    explicit TcpConnectionOutbox(QObject *parent);
    ~TcpConnectionOutbox() override;

    void send(TcpConnection *connection, const QSharedPointer<const OutgoingNetworkMessage> &message);
    // The connection goes: its worker ends in its own thread, after what the
    // connection was sent before (an answer, then the close).
    void close(TcpConnection *connection);

public slots:
    // The turn's writes are not stored yet: hold everything until they are.
    void holdUntilCommit();
    // A failed COMMIT closes every connection that was to hear of the turn,
    // so that its client resynchronises instead of trusting what was lost.
    void onWriteTransactionEnded(bool isCommitted);

private:
    struct Entry
    {
        // Null once the connection has gone; its worker then ends after the frames.
        TcpConnection *connection;
        tcp_connection_impl::TcpSocketWorker *worker;
        QList<QSharedPointer<const OutgoingNetworkMessage>> messages;
    };

    void onTurnEnded();
    void dispatch();

    // One entry per connection with frames waiting, in the order of its first frame.
    QList<Entry> m_entries;
    QTimer *m_turnEndTimer;
    bool m_isHeld = false;
};
