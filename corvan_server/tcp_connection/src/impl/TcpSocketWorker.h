#pragma once

#include "TcpSocketStatistics.h"

#include "OutgoingNetworkMessage.h"
#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <atomic>
#include <memory>

class GreenTimer;
class QSslSocket;
class QTcpSocket;
class TcpConnection;

namespace tcp_connection_impl {
class TcpSocketWorkerThread;
}

namespace tcp_connection_impl {

struct TcpSocketWorkerLife;

// Owns one client's socket in a socket worker thread and does all of its
// input and output there: cuts frames, parses messages, notices whether
// the client accepts compressed messages, aborts a connection that stays
// silent, and writes framed messages with a bounded backlog. What it reads,
// and the end of the connection, reach its connection in the main thread
// with the rest of its thread's turn (TcpSocketWorkerThread::arrive).
class TcpSocketWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 PingTimeout = 45000;
    // What may wait for a client that does not read: our own buffer and the
    // socket's plain and encrypted buffers together.
    static constexpr qint64 MaxPendingOutput = 41943040;
    static constexpr int FlushRetryDelay = 100;
    // Past this much waiting for the client, its socket is not read until
    // the backlog is below it again: a client that does not take its
    // answers cannot make the server hold many times what it sent (a short
    // request can have a long answer).
    static constexpr qint64 MaxPendingOutputWhileReading = 256 * 1024;
    // Past this much waiting for the client, live frames (video, screen,
    // camera snapshots) are dropped instead of queued: they are stale by
    // the time a slow client would read them. Other messages still queue up
    // to MaxPendingOutput. Sending resumes with the next frame below the
    // bound, key frame or not; the client's decoder catches up at the next
    // key frame.
    static constexpr qint64 MaxPendingOutputForLiveFrames = 4 * 1024 * 1024;
    // Drops of live frames are logged at most once in this interval.
    static constexpr qint64 LiveFrameDropLogInterval = 10000;
    // Messages handed to the main thread and not yet taken there; at the
    // bound the socket is not read until half of them are.
    static constexpr int MaxUndeliveredMessages = 64;
    // What the socket holds for us at most, so a worker that does not read
    // holds the client back instead of buffering. One read of the socket
    // decrypts and takes up to this much in one go, a TLS record at a time,
    // while the thread's other connections wait.
    static constexpr qint64 SocketReadBufferSize = 256 * 1024;
    // Payload bytes cut in one turn of the thread's loop, counted as the
    // arguments they inflate to; the frame that crosses it ends the turn,
    // so that one client's large frames keep the other connections of the
    // thread waiting for one frame at most.
    static constexpr qint64 MaxPayloadBytesPerTurn = 1024 * 1024;
    // A frame whose arguments pass this, as it carries them or as they
    // inflate, is read into its message off the thread
    // (socketWorkerDecodePool), its connection's reading paused until then:
    // inflating or copying megabytes would hold the thread's other
    // connections for that long. Below it the hop would cost more.
    static constexpr qint64 MaxArgumentBytesReadInPlace = 2 * 1024 * 1024;
    // Frames of a connection not yet bound to a session, as they carry their
    // arguments and as those inflate: the messages served before login
    // hold a few kilobytes, and anyone may connect. A longer header is
    // skipped as an invalid one, the next frame looked for behind it; a
    // frame that would inflate past it is dropped.
    static constexpr qint32 MaxDataLengthBeforeLogin = 64 * 1024;

    using Messages = QList<QSharedPointer<const OutgoingNetworkMessage>>;

    // Becomes the socket's parent. The connection, if any, hears of the
    // worker's messages and of its end.
    explicit TcpSocketWorker(QTcpSocket *socket, TcpConnection *connection = nullptr);
    ~TcpSocketWorker() override;

    // Runs once in the worker's thread.
    void start();
    // The frames of one batch leave in one write to the socket.
    void sendToClient(const Messages &messages);
    // Adds the frames to what the next flushOutBuffer() writes, so that a
    // caller with several batches for the worker writes them at once.
    void queueForClient(const Messages &messages);
    void onPingTimeout();

    const TcpSocketStatistics &statistics() const { return m_statistics; }
    // Counts the messages handed over and not yet taken; the taker counts
    // each one down and resumes reading when half of the bound is left.
    const std::shared_ptr<std::atomic<int>> &undeliveredMessages() const { return m_undeliveredMessages; }
    // Set by the connection once it is bound to a session; never cleared.
    const std::shared_ptr<std::atomic<bool>> &isLoggedIn() const { return m_isLoggedIn; }

public:
    Q_INVOKABLE void onSocketReadyRead();
    Q_INVOKABLE void flushOutBuffer();
    Q_INVOKABLE void onSocketDisconnectedFromHost();
    Q_INVOKABLE void resumeReading();
    // The connection has taken the attach request that reading waits
    // behind.
    Q_INVOKABLE void onAttachTaken();
    // Ends the connection as a disconnection would.
    Q_INVOKABLE void abortConnection();

private:
    qint64 pendingOutputSize() const;
    // Reads on in a later turn once a backlog that paused reading is below
    // its bound.
    void onOutputTaken();
    // False when the connection had to end: the client does not read.
    bool appendFrame(const OutgoingNetworkMessage &message);
    // True when the message is a live frame and the client is too far
    // behind to take it; counts and logs the drop.
    bool dropsLiveFrame(const OutgoingNetworkMessage &message);
    // Hands over the complete frames of the in buffer, counting their
    // payload bytes into *turnBytes. False when it stopped before the last
    // one: reading paused, the turn's bytes spent (the rest follows in a
    // later turn) or the connection ended.
    bool cutFrames(qint64 *turnBytes);
    // The longest frame the connection takes now.
    qint32 maxDataLength() const;

    // Reads the socket's bytes into the in buffer, with room for the whole
    // of the frame they begin once its header is there.
    void readSocket();
    // Notes what a handshake says of compression, holds the frames behind
    // an attach request until it is taken, and hands the message over.
    void handOver(const QSharedPointer<client_server_protocol::NetworkMessage> &message);
    // Reads the payload into its message on the decode pool; the worker
    // hands it over in a later turn and reads on from there.
    void decodeElsewhere(const QByteArray &payload);
    void onDecoded(const QSharedPointer<client_server_protocol::NetworkMessage> &message);
    void continueInNextTurn();

    // Null message: the connection ended.
    void arrive(const QSharedPointer<client_server_protocol::NetworkMessage> &message);
    // The end of a connection reaches it behind every frame read before:
    // once the socket is gone and no frame waits for a later turn or for
    // the main thread (an aborted connection drops those).
    void arriveEndOnceRead();

    QTcpSocket *m_socket;
    QSslSocket *m_sslSocket;
    // Read in the main thread only, where the connection lives.
    QPointer<TcpConnection> m_connection;
    // Where start() ran: the thread that collects what this worker reads;
    // null outside the worker threads.
    TcpSocketWorkerThread *m_thread = nullptr;
    TcpSocketStatistics m_statistics;
    bool m_isCompressionAllowed = false;
    bool m_isAborted = false;
    bool m_isDisconnected = false;
    bool m_isEndArrived = false;
    bool m_isFlushRetryPending = false;
    bool m_isReadingPaused = false;
    bool m_isNextTurnPending = false;
    bool m_isDecoding = false;
    bool m_isOutputBehind = false;
    // A request that may attach the connection to a session was handed
    // over and is not yet taken: its outcome decides how long the frames
    // behind it may be, and a client may send them without waiting.
    bool m_isAttachAwaited = false;
    // Shared with the decoding under way, which hands its message over only
    // while the worker lives.
    std::shared_ptr<TcpSocketWorkerLife> m_life;
    std::shared_ptr<std::atomic<int>> m_undeliveredMessages = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> m_isLoggedIn = std::make_shared<std::atomic<bool>>(false);
    QByteArray m_inBuffer;
    // Bytes before m_outOffset were taken by the socket; they are removed
    // once per flush, not after every write.
    QByteArray m_outBuffer;
    qsizetype m_outOffset = 0;
    GreenTimer *m_pingTimer = nullptr;
    // Live frames dropped since the last log line about them, and when that was.
    qint64 m_unloggedLiveFrameDrops = 0;
    qint64 m_lastLiveFrameDropLogTime = 0;
    qint64 m_lastReceiveTime = 0;
};

} // namespace tcp_connection_impl
