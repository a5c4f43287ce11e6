#include "TcpSocketWorker.h"

#include "DataFrame.h"
#include "DataFrameReader.h"
#include "GreenTimer.h"
#include "TcpConnection.h"
#include "TcpSocketWorkerThread.h"
#include "client_server_protocol/HandshakeRequest.h"

#include <QDateTime>
#include <QDebug>
#include <QSslSocket>
#include <QThreadPool>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <mutex>
#include <utility>

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

namespace tcp_connection_impl {

// Locked by the worker's destructor and by a decoding that hands its
// message to the worker: the hand-over is posted only while the worker
// lives, and what was posted goes with it.
struct TcpSocketWorkerLife
{
    explicit TcpSocketWorkerLife(TcpSocketWorker *living)
        : worker(living)
    {
    }

    std::mutex mutex;
    TcpSocketWorker *worker;
};

TcpSocketWorker::TcpSocketWorker(QTcpSocket *socket, TcpConnection *connection)
    : m_socket(socket)
    , m_sslSocket(qobject_cast<QSslSocket *>(socket))
    , m_connection(connection)
    , m_statistics(socket->peerAddress())
{
    m_socket->setParent(this);
}

TcpSocketWorker::~TcpSocketWorker()
{
    if (m_life) {
        const std::lock_guard lock(m_life->mutex);
        m_life->worker = nullptr;
    }
    // Closing the socket here must not call back into a worker that is going.
    m_socket->disconnect(this);
    delete m_socket;
    m_statistics.closeTime = QDateTime::currentMSecsSinceEpoch();
    qDebug().noquote() << "Destroyed;" << m_statistics.toString();
}

void TcpSocketWorker::start()
{
    m_thread = findSocketWorkerThread(QThread::currentThread());
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setReadBufferSize(SocketReadBufferSize);
    m_pingTimer = new GreenTimer(this);
    connect(m_pingTimer, &GreenTimer::timeout, this, &TcpSocketWorker::onPingTimeout);
    m_pingTimer->setInterval(PingTimeout);
    m_pingTimer->setSingleShot(true);
    m_pingTimer->start();
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocketWorker::onSocketReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpSocketWorker::onSocketDisconnectedFromHost);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpSocketWorker::onOutputTaken);
    if (m_sslSocket)
        connect(m_sslSocket, &QSslSocket::encryptedBytesWritten, this, &TcpSocketWorker::onOutputTaken);
    // Bytes that arrived before the move raise no readyRead here.
    QTimer::singleShot(0, this, &TcpSocketWorker::onSocketReadyRead);
}

void TcpSocketWorker::onSocketReadyRead()
{
    if (m_isAborted)
        return;
    m_lastReceiveTime = QDateTime::currentMSecsSinceEpoch();
    m_pingTimer->start();
    if (m_isReadingPaused || m_isDecoding || m_isOutputBehind || m_isAttachAwaited)
        return;

    // The frames read before go first: reading on while they wait for the
    // main thread would let a client that does not wait for its answers
    // grow the buffer without bound.
    qint64 turnBytes = 0;
    if (!cutFrames(&turnBytes))
        return;
    readSocket();
    if (!cutFrames(&turnBytes))
        return;
    // An idle connection holds no read buffer.
    if (m_inBuffer.isEmpty())
        m_inBuffer = QByteArray();
    arriveEndOnceRead();
}

void TcpSocketWorker::readSocket()
{
    const qint64 available = m_socket->bytesAvailable();
    if (available <= 0)
        return;
    qint64 read = 0;
    if (m_inBuffer.isEmpty()) {
        // Asking for all the socket holds takes its buffer block rather than
        // a copy of it.
        m_inBuffer = m_socket->read(available);
        read = m_inBuffer.size();
    } else {
        const qsizetype at = m_inBuffer.size();
        m_inBuffer.resize(at + available);
        read = qMax<qint64>(0, m_socket->read(m_inBuffer.data() + at, available));
        m_inBuffer.truncate(at + read);
    }
    m_statistics.receivedBytes += read;

    // A TLS socket hands over a few kilobytes at a time: a large frame grown
    // by doubling would be copied again and again, megabytes in one read.
    // Its room is made once, within the frame limit the reader enforces.
    if (m_inBuffer.size() < DataFrame::HeaderSize
        || !m_inBuffer.startsWith(QByteArrayView(DataFrameReader::Signature, DataFrameReader::SignatureSize)))
        return;
    const qint32 length = qFromLittleEndian<qint32>(m_inBuffer.constData() + DataFrameReader::SignatureSize);
    if (length > 0 && length <= maxDataLength())
        m_inBuffer.reserve(DataFrame::HeaderSize + length);
}

qint32 TcpSocketWorker::maxDataLength() const
{
    return m_isLoggedIn->load() ? DataFrame::DefaultMaxDataLength : MaxDataLengthBeforeLogin;
}

bool TcpSocketWorker::cutFrames(qint64 *turnBytes)
{
    DataFrameReader reader(&m_inBuffer, maxDataLength());
    for (;;) {
        if (m_undeliveredMessages->load() >= MaxUndeliveredMessages) {
            // The frames left wait in the in buffer, the rest in the socket and the kernel.
            m_isReadingPaused = true;
            qDebug() << "Reading paused until the main thread takes the messages; peer:"
                     << m_statistics.peerAddress.toString();
            return false;
        }
        // A client gone takes no answers; what it sent before still counts.
        if (!m_isDisconnected && pendingOutputSize() > MaxPendingOutputWhileReading) {
            m_isOutputBehind = true;
            return false;
        }
        if (*turnBytes >= MaxPayloadBytesPerTurn) {
            continueInNextTurn();
            return false;
        }
        const DataFrame frame = reader.next();
        if (frame.isNull())
            return true;
        const QByteArray payload = frame.payload();
        const qint64 work = NetworkMessage::announcedArgumentsSize(payload);
        if (work > MaxDataLengthBeforeLogin && !m_isLoggedIn->load()) {
            qWarning() << "Dropped a frame whose arguments inflate to" << work << "bytes before login; peer:"
                       << m_statistics.peerAddress.toString();
            continue;
        }
        *turnBytes += work;
        if (work > MaxArgumentBytesReadInPlace) {
            decodeElsewhere(payload);
            return false;
        }
        handOver(QSharedPointer<NetworkMessage>(NetworkMessage::createFromByteArray(payload)));
        if (m_isAborted || m_isAttachAwaited)
            return false;
    }
}

void TcpSocketWorker::handOver(const QSharedPointer<NetworkMessage> &message)
{
    if (!message) {
        qCritical() << "Cannot create NetworkMessage from DataFrame.";
        return;
    }
    if (message->type() == NetworkMessageType::HandshakeRequest) {
        const QList<qint16> types =
            static_cast<const HandshakeRequest &>(*message).networkMessageTypesSupportedByClient();
        m_isCompressionAllowed = std::binary_search(
            types.cbegin(), types.cend(), qint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark));
    }
    if (message->type() == NetworkMessageType::InitConnectionRequest && !m_isLoggedIn->load())
        m_isAttachAwaited = true;
    ++*m_undeliveredMessages;
    arrive(message);
}

void TcpSocketWorker::decodeElsewhere(const QByteArray &payload)
{
    m_isDecoding = true;
    if (!m_life)
        m_life = std::make_shared<TcpSocketWorkerLife>(this);
    socketWorkerDecodePool()->start([life = m_life, payload] {
        QSharedPointer<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        const std::lock_guard lock(life->mutex);
        if (TcpSocketWorker *worker = life->worker) {
            QMetaObject::invokeMethod(
                worker, [worker, message = std::move(message)] { worker->onDecoded(message); },
                Qt::QueuedConnection);
        }
    });
}

void TcpSocketWorker::onDecoded(const QSharedPointer<NetworkMessage> &message)
{
    m_isDecoding = false;
    if (m_isAborted)
        return;
    handOver(message);
    if (m_isAborted)
        return;
    // This turn went on the large frame; the frames behind it, and the end
    // of the connection if it came, follow in the next.
    continueInNextTurn();
}

void TcpSocketWorker::continueInNextTurn()
{
    if (std::exchange(m_isNextTurnPending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_isNextTurnPending = false;
            onSocketReadyRead();
        },
        Qt::QueuedConnection);
}

void TcpSocketWorker::resumeReading()
{
    if (!m_isReadingPaused)
        return;
    m_isReadingPaused = false;
    onSocketReadyRead();
}

void TcpSocketWorker::onAttachTaken()
{
    if (!std::exchange(m_isAttachAwaited, false))
        return;
    onSocketReadyRead();
}

void TcpSocketWorker::onOutputTaken()
{
    if (!m_isOutputBehind || (!m_isDisconnected && pendingOutputSize() > MaxPendingOutputWhileReading))
        return;
    m_isOutputBehind = false;
    continueInNextTurn();
}

void TcpSocketWorker::sendToClient(const Messages &messages)
{
    queueForClient(messages);
    flushOutBuffer();
}

void TcpSocketWorker::queueForClient(const Messages &messages)
{
    if (m_isAborted)
        return;
    for (const QSharedPointer<const OutgoingNetworkMessage> &message : messages) {
        if (dropsLiveFrame(*message))
            continue;
        if (!appendFrame(*message))
            return;
    }
}

bool TcpSocketWorker::dropsLiveFrame(const OutgoingNetworkMessage &message)
{
    if (!message.isLive())
        return false;
    const qint64 pending = pendingOutputSize();
    if (pending <= MaxPendingOutputForLiveFrames)
        return false;
    ++m_statistics.droppedLiveFrames;
    ++m_unloggedLiveFrameDrops;
    // A call with a slow client drops frames many times a second.
    const qint64 now = GreenTimer::threadSteadyClockNow();
    if (m_lastLiveFrameDropLogTime == 0 || now - m_lastLiveFrameDropLogTime >= LiveFrameDropLogInterval) {
        qWarning() << "Dropped" << m_unloggedLiveFrameDrops << "live frame(s) for a client that reads slowly;"
                   << pending << "bytes wait for it; peer:" << m_statistics.peerAddress.toString();
        m_lastLiveFrameDropLogTime = now;
        m_unloggedLiveFrameDrops = 0;
    }
    return true;
}

bool TcpSocketWorker::appendFrame(const OutgoingNetworkMessage &message)
{
    const QByteArray frame = message.frame(m_isCompressionAllowed);
    if (pendingOutputSize() + frame.size() > MaxPendingOutput) {
        // Dropping the frame would leave the client silently out of step;
        // it resynchronises when it connects again.
        qCritical() << "Unable to send networkMessage to client because m_outBuffer is full." << "peer:"
                    << m_statistics.peerAddress.toString();
        abortConnection();
        return false;
    }
    m_outBuffer.append(frame);
    return true;
}

void TcpSocketWorker::flushOutBuffer()
{
    if (m_isAborted || m_outOffset == m_outBuffer.size())
        return;
    const qint64 written = m_socket->write(m_outBuffer.constData() + m_outOffset, m_outBuffer.size() - m_outOffset);
    if (written < 0) {
        qCritical() << "QTcpSocket write error; peer:" << m_statistics.peerAddress.toString();
        return;
    }
    m_statistics.sentBytes += written;
    m_outOffset += written;
    if (m_outOffset == m_outBuffer.size()) {
        m_outBuffer.clear();
        m_outOffset = 0;
    } else {
        m_outBuffer.remove(0, m_outOffset);
        m_outOffset = 0;
        // Sends in between flush too; one retry at a time is enough.
        if (!m_isFlushRetryPending) {
            qDebug() << "Not all data has been sent to the client. Another flushOutBuffer call will be made.";
            m_isFlushRetryPending = true;
            QTimer::singleShot(FlushRetryDelay, this, [this] {
                m_isFlushRetryPending = false;
                flushOutBuffer();
            });
        }
    }
    m_socket->flush();
    onOutputTaken();
}

void TcpSocketWorker::onPingTimeout()
{
    qDebug() << "Ping timeout; timeout:" << QDateTime::currentMSecsSinceEpoch() - m_lastReceiveTime
             << ", peer:" << m_statistics.peerAddress.toString();
    abortConnection();
}

void TcpSocketWorker::onSocketDisconnectedFromHost()
{
    if (!m_isDisconnected) {
        m_isDisconnected = true;
        qDebug() << "Disconnected From Host; peer:" << m_statistics.peerAddress.toString();
        onOutputTaken();
    }
    arriveEndOnceRead();
}

void TcpSocketWorker::arriveEndOnceRead()
{
    if (!m_isDisconnected || m_isEndArrived)
        return;
    if (!m_isAborted
        && (m_isReadingPaused || m_isNextTurnPending || m_isDecoding || m_isOutputBehind || m_isAttachAwaited))
        return;
    m_isEndArrived = true;
    arrive({});
}

void TcpSocketWorker::arrive(const QSharedPointer<NetworkMessage> &message)
{
    TcpSocketWorkerArrival arrival{m_connection, message};
    if (m_thread)
        m_thread->arrive(std::move(arrival));
    else
        handArrivalsToConnections({std::move(arrival)});
}

qint64 TcpSocketWorker::pendingOutputSize() const
{
    // A socket takes every write into its own buffers, so those count too.
    qint64 size = m_outBuffer.size() - m_outOffset + m_socket->bytesToWrite();
    if (m_sslSocket)
        size += m_sslSocket->encryptedBytesToWrite();
    return size;
}

void TcpSocketWorker::abortConnection()
{
    if (m_isAborted)
        return;
    m_isAborted = true;
    if (m_pingTimer)
        m_pingTimer->stop();
    m_inBuffer = QByteArray();
    m_outBuffer = QByteArray();
    m_outOffset = 0;
    m_socket->abort();
    // The connection ends here even when the socket was past sending its own signal.
    onSocketDisconnectedFromHost();
}

} // namespace tcp_connection_impl
