#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThread.h"

#include "ArgList.h"
#include "DataFrame.h"
#include "LogCapture.h"
#include "OutgoingNetworkMessage.h"
#include "client_server_protocol/CameraSnapshotBroadcast.h"
#include "client_server_protocol/ScreenVideoFrameEvent.h"
#include "client_server_protocol/SvcVideoFrameEvent.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/UdpCryptKeyChangedEvent.h"
#include "client_server_protocol/VideoFrameEvent.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using client_server_protocol::NetworkMessageType;
Q_DECLARE_METATYPE(QSharedPointer<const OutgoingNetworkMessage>)
using client_server_protocol::TcpPingRequest;

namespace {

// A socket that takes at most a few bytes per write, as a socket whose
// kernel buffer is full would.
class TcpSocketWorkerTrickleSocket : public QTcpSocket
{
public:
    static constexpr qint64 BytesPerWrite = 16;

    explicit TcpSocketWorkerTrickleSocket(qint64 bytesPerWrite = BytesPerWrite)
        : m_bytesPerWrite(bytesPerWrite)
    {
        setOpenMode(QIODevice::ReadWrite);
    }

    ~TcpSocketWorkerTrickleSocket() override
    {
        if (writtenAtEnd)
            *writtenAtEnd = written;
    }

    QByteArray written;
    int writes = 0;
    // Takes what was written when the socket goes with its worker.
    QByteArray *writtenAtEnd = nullptr;
    // Sockets that share a log note their name there at each write.
    QStringList *writeLog = nullptr;
    QString name;

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 taken = qMin(size, m_bytesPerWrite);
        written.append(data, taken);
        ++writes;
        if (writeLog)
            writeLog->append(name);
        return taken;
    }

private:
    qint64 m_bytesPerWrite;
};

// A connected client's socket whose incoming bytes the test supplies.
class TcpSocketWorkerFeedSocket : public QTcpSocket
{
public:
    TcpSocketWorkerFeedSocket() { setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered); }

    void feed(const QByteArray &bytes) { m_incoming.append(bytes); }
    qint64 unread() const { return m_incoming.size(); }

    qint64 bytesAvailable() const override { return m_incoming.size() + QTcpSocket::bytesAvailable(); }

    // Writes are taken whole unless held, as for a client that reads nothing.
    bool isHoldingWrites = false;
    QByteArray written;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 taken = qMin(maxSize, qint64(m_incoming.size()));
        std::memcpy(data, m_incoming.constData(), size_t(taken));
        m_incoming.remove(0, taken);
        return taken;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (isHoldingWrites)
            return 0;
        written.append(data, size);
        return size;
    }

private:
    QByteArray m_incoming;
};

// Pings first.. as messages to send, and the frames they make.
std::pair<tcp_connection_impl::TcpSocketWorker::Messages, QByteArray> tcpSocketWorkerPingMessages(qint32 first,
                                                                                                   int count)
{
    tcp_connection_impl::TcpSocketWorker::Messages messages;
    QByteArray frames;
    for (qint32 id = first; id < first + count; ++id) {
        const TcpPingRequest ping(id, 1000 + id, 0);
        frames.append(DataFrame(ping.toByteArray(false)).toByteArray());
        messages.append(QSharedPointer<const OutgoingNetworkMessage>::create(ping.clone()));
    }
    return {messages, frames};
}

QByteArray tcpSocketWorkerPings(qint32 first, int count)
{
    QByteArray frames;
    for (qint32 id = first; id < first + count; ++id)
        frames.append(DataFrame(TcpPingRequest(id, 1000 + id, 0).toByteArray(false)).toByteArray());
    return frames;
}

// An attachment chunk of that many bytes, as a client uploads it.
QByteArray tcpSocketWorkerChunkFrame(qsizetype chunkSize)
{
    ArgList args;
    args.appendInt32(1);
    args.appendInt64(7);
    args.appendInt64(0);
    args.appendByteArray(QByteArray(chunkSize, 'c'));
    QByteArray payload(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(quint16(NetworkMessageType::AppendAttachmentChunkRequest), payload.data());
    return DataFrame(payload + args.bytes()).toByteArray();
}

} // namespace

// The write path of a socket worker on a socket that takes writes only in
// part, and its read path on a socket fed by the test.
class TcpSocketWorkerTest : public QObject
{
    Q_OBJECT

private slots:
    // Every send flushes at once; a retry is scheduled only when none is
    // pending, and the retries carry the rest out in order.
    void partialWritesKeepOneRetryPending()
    {
        auto *socket = new TcpSocketWorkerTrickleSocket();
        tcp_connection_impl::TcpSocketWorker worker(socket);
        QByteArray expected;
        LogCapture capture;
        for (int i = 0; i < 5; ++i) {
            const TcpPingRequest ping(i, 1000 + i, 0);
            expected.append(DataFrame(ping.toByteArray(false)).toByteArray());
            worker.sendToClient({QSharedPointer<const OutgoingNetworkMessage>::create(ping.clone())});
        }
        const QString retry =
            QStringLiteral("debug Not all data has been sent to the client. Another flushOutBuffer call will be made.");
        QCOMPARE(socket->written.size(), 5 * TcpSocketWorkerTrickleSocket::BytesPerWrite);
        QCOMPARE(capture.lines().count(retry), 1);

        QTRY_COMPARE_WITH_TIMEOUT(socket->written, expected, 20000);
        // One retry per write after the sends, each scheduled by the one before.
        const qint64 retries = (expected.size() - 1) / TcpSocketWorkerTrickleSocket::BytesPerWrite + 1 - 5;
        QCOMPARE(capture.lines().count(retry), retries);
        QCOMPARE(worker.statistics().sentBytes, expected.size());
    }

    // The frames handed over together reach the socket in one write.
    void batchLeavesInOneWrite()
    {
        auto *socket = new TcpSocketWorkerTrickleSocket(1 << 20);
        tcp_connection_impl::TcpSocketWorker worker(socket);
        tcp_connection_impl::TcpSocketWorker::Messages batch;
        QByteArray expected;
        for (int i = 0; i < 5; ++i) {
            const TcpPingRequest ping(i, 1000 + i, 0);
            expected.append(DataFrame(ping.toByteArray(false)).toByteArray());
            batch.append(QSharedPointer<const OutgoingNetworkMessage>::create(ping.clone()));
        }
        worker.sendToClient(batch);
        QCOMPARE(socket->writes, 1);
        QCOMPARE(socket->written, expected);
    }

    // Turns handed over together bring a worker several deliveries: they
    // leave in one write per worker, in their order, and a worker whose
    // connection has gone writes its frames before it ends.
    void turnsHandedOverTogetherLeaveInOneWritePerWorker()
    {
        auto *keptSocket = new TcpSocketWorkerTrickleSocket(1 << 20);
        auto *goingSocket = new TcpSocketWorkerTrickleSocket(1 << 20);
        QByteArray goingWritten;
        goingSocket->writtenAtEnd = &goingWritten;
        tcp_connection_impl::TcpSocketWorker kept(keptSocket);
        auto *goingWorker = new tcp_connection_impl::TcpSocketWorker(goingSocket);
        const QPointer<tcp_connection_impl::TcpSocketWorker> going = goingWorker;
        const auto [first, firstFrames] = tcpSocketWorkerPingMessages(0, 2);
        const auto [second, secondFrames] = tcpSocketWorkerPingMessages(10, 3);
        const auto [third, thirdFrames] = tcpSocketWorkerPingMessages(20, 1);

        tcp_connection_impl::writeSocketWorkerBatch(
            {{&kept, first, false}, {goingWorker, second, false}, {&kept, third, false}, {goingWorker, first, true}});
        QCOMPARE(keptSocket->writes, 1);
        QCOMPARE(keptSocket->written, firstFrames + thirdFrames);
        QVERIFY(going.isNull());
        QCOMPARE(goingWritten, secondFrames + firstFrames);

        // The next batch writes anew.
        tcp_connection_impl::writeSocketWorkerBatch({{&kept, second, false}});
        QCOMPARE(keptSocket->writes, 2);
        QCOMPARE(keptSocket->written, firstFrames + thirdFrames + secondFrames);
    }

    // Each worker writes right after its last delivery of the batch, not
    // once the whole batch is queued: the first clients do not wait for
    // the frames of the last, nor hold them in memory.
    void eachWorkerWritesAfterItsLastDelivery()
    {
        QStringList writeLog;
        std::vector<std::unique_ptr<tcp_connection_impl::TcpSocketWorker>> workers;
        for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            auto *socket = new TcpSocketWorkerTrickleSocket(1 << 20);
            socket->writeLog = &writeLog;
            socket->name = name;
            workers.push_back(std::make_unique<tcp_connection_impl::TcpSocketWorker>(socket));
        }
        const auto pings = tcpSocketWorkerPingMessages(0, 1).first;
        tcp_connection_impl::writeSocketWorkerBatch({{workers[0].get(), pings, false},
                                                     {workers[1].get(), pings, false},
                                                     {workers[0].get(), pings, false},
                                                     {workers[2].get(), pings, false}});
        QCOMPARE(writeLog, QStringList({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    }

    // While its frames wait for the main thread the worker reads the socket
    // no further: a client that never waits for its answers leaves the rest
    // in the socket and the kernel, not in the worker's buffer. Nothing is
    // lost on the way.
    void readsOnOnlyOnceItsFramesAreHandedOver()
    {
        constexpr int Max = tcp_connection_impl::TcpSocketWorker::MaxUndeliveredMessages;
        auto *socket = new TcpSocketWorkerFeedSocket();
        tcp_connection_impl::TcpSocketWorker worker(socket);
        worker.start();
        std::atomic<int> &undelivered = *worker.undeliveredMessages();
        socket->feed(tcpSocketWorkerPings(0, 2 * Max));
        worker.onSocketReadyRead();
        QCOMPARE(undelivered.load(), Max);
        QCOMPARE(socket->unread(), 0);

        const QByteArray later = tcpSocketWorkerPings(2 * Max, 10);
        socket->feed(later);
        // The main thread took half of them.
        undelivered -= Max / 2;
        worker.resumeReading();
        QCOMPARE(undelivered.load(), Max);
        QCOMPARE(socket->unread(), later.size());

        undelivered = 0;
        worker.resumeReading();
        QCOMPARE(undelivered.load(), Max / 2 + 10);
        QCOMPARE(socket->unread(), 0);
        QCOMPARE(worker.statistics().receivedBytes, tcpSocketWorkerPings(0, 2 * Max + 10).size());
    }

    // While more than its bound waits for a client that does not read, the
    // worker reads none of its requests: a short request can have a long
    // answer. It reads on, nothing lost, once the client takes its answers
    // or is gone.
    void readsOnOnlyOnceTheClientTakesItsAnswers_data()
    {
        QTest::addColumn<bool>("isClientGone");
        QTest::newRow("the client reads") << false;
        QTest::newRow("the client is gone") << true;
    }
    void readsOnOnlyOnceTheClientTakesItsAnswers()
    {
        QFETCH(bool, isClientGone);

        auto *socket = new TcpSocketWorkerFeedSocket();
        tcp_connection_impl::TcpSocketWorker worker(socket);
        worker.start();
        socket->isHoldingWrites = true;
        const QByteArray key(tcp_connection_impl::TcpSocketWorker::MaxPendingOutputWhileReading, 'k');
        worker.sendToClient(
            {QSharedPointer<const OutgoingNetworkMessage>::create(new client_server_protocol::UdpCryptKeyChangedEvent(key))});
        const QByteArray pings = tcpSocketWorkerPings(0, 10);
        socket->feed(pings);
        worker.onSocketReadyRead();
        std::atomic<int> &undelivered = *worker.undeliveredMessages();
        QCOMPARE(undelivered.load(), 0);
        QCOMPARE(socket->unread(), pings.size());

        if (isClientGone)
            worker.onSocketDisconnectedFromHost();
        else
            socket->isHoldingWrites = false;
        QTRY_COMPARE(undelivered.load(), 10);
        QCOMPARE(socket->unread(), 0);
        QCOMPARE(worker.statistics().receivedBytes, pings.size());
    }

    // Past its bound of waiting output, a client is sent no live frames
    // (video, screen, camera snapshots): they are dropped, one log line for
    // many, while every other message still waits its turn. Once the client
    // has taken the backlog, the next live frame goes again.
    void liveFramesAreDroppedForAClientFarBehind_data()
    {
        QTest::addColumn<QSharedPointer<const OutgoingNetworkMessage>>("message");
        QTest::addColumn<bool>("isDropped");

        using namespace client_server_protocol;
        const auto outgoing = [](NetworkMessage *message) {
            return QSharedPointer<const OutgoingNetworkMessage>::create(message);
        };
        const QByteArray data(1000, 'd');
        QTest::newRow("video frame")
            << outgoing(new VideoFrameEvent(
                   2, CorvanVideoFrame(VideoCodingFormat::H264, data, 0, true, 40, 0, 0, QSize(1, 90000), {})))
            << true;
        QTest::newRow("scalable video frame")
            << outgoing(new SvcVideoFrameEvent(
                   1, 2, SvcVideoFrame(1, true, {SvcVideoFrameLayer(QSize(320, 240), 1, data)}, QSize(320, 240))))
            << true;
        QTest::newRow("screen frame") << outgoing(new ScreenVideoFrameEvent(1, 2, data)) << true;
        QTest::newRow("camera snapshot") << outgoing(new CameraSnapshotBroadcast(2, data)) << true;
        QTest::newRow("other event") << outgoing(new UdpCryptKeyChangedEvent(data)) << false;
    }
    void liveFramesAreDroppedForAClientFarBehind()
    {
        QFETCH(QSharedPointer<const OutgoingNetworkMessage>, message);
        QFETCH(bool, isDropped);

        auto *socket = new TcpSocketWorkerFeedSocket();
        tcp_connection_impl::TcpSocketWorker worker(socket);
        worker.start();
        socket->isHoldingWrites = true;
        const auto frameOf = [](const QSharedPointer<const OutgoingNetworkMessage> &outgoing) {
            return outgoing->frame(false);
        };
        const auto backlog = QSharedPointer<const OutgoingNetworkMessage>::create(
            new client_server_protocol::UdpCryptKeyChangedEvent(
                QByteArray(tcp_connection_impl::TcpSocketWorker::MaxPendingOutputForLiveFrames, 'k')));
        const auto ping = QSharedPointer<const OutgoingNetworkMessage>::create(new TcpPingRequest(1, 1001, 0));
        LogCapture capture;
        // Up to the bound a live frame waits like any other message.
        worker.sendToClient({message});
        worker.sendToClient({backlog});
        for (int i = 0; i < 3; ++i)
            worker.sendToClient({message, ping});
        QByteArray expected = frameOf(message) + frameOf(backlog);
        for (int i = 0; i < 3; ++i)
            expected += (isDropped ? QByteArray() : frameOf(message)) + frameOf(ping);
        const QStringList drops = capture.lines().filter(QStringLiteral("live frame"));
        QCOMPARE(drops.size(), isDropped ? 1 : 0);
        QCOMPARE(worker.statistics().droppedLiveFrames, isDropped ? 3 : 0);

        socket->isHoldingWrites = false;
        QTRY_COMPARE_WITH_TIMEOUT(socket->written.size(), expected.size(), 20000);
        QVERIFY(socket->written == expected);
        worker.sendToClient({message});
        QVERIFY(socket->written == expected + frameOf(message));
    }

    // A turn of the worker's thread cuts about a megabyte of frames: one
    // client's large frames let the thread's other connections in between,
    // and what follows them comes in later turns, in order.
    void largeFramesEndTheTurn_data()
    {
        QTest::addColumn<QList<qsizetype>>("chunks");
        QTest::addColumn<QList<int>>("handedOverPerTurn");

        constexpr qsizetype Turn = tcp_connection_impl::TcpSocketWorker::MaxPayloadBytesPerTurn;
        QTest::newRow("small frames share a turn") << QList<qsizetype>{1000, 1000, 1000} << QList<int>{3};
        QTest::newRow("frames up to a turn's bytes, then one crossing it")
            << QList<qsizetype>{Turn / 2, Turn / 2 - 100, 1000, 1000} << QList<int>{3, 1};
        QTest::newRow("each large frame a turn of its own, read in place")
            << QList<qsizetype>{3 * Turn / 2, 3 * Turn / 2, 1000} << QList<int>{1, 1, 1};
        QTest::newRow("each large frame a turn of its own, read elsewhere")
            << QList<qsizetype>{3 * Turn, 3 * Turn, 1000} << QList<int>{1, 1, 1};
    }
    void largeFramesEndTheTurn()
    {
        QFETCH(QList<qsizetype>, chunks);
        QFETCH(QList<int>, handedOverPerTurn);

        auto *socket = new TcpSocketWorkerFeedSocket();
        tcp_connection_impl::TcpSocketWorker worker(socket);
        // Long frames come from a client that has logged in.
        worker.isLoggedIn()->store(true);
        worker.start();
        // The reading the start posts.
        QCoreApplication::processEvents();
        const std::atomic<int> &undelivered = *worker.undeliveredMessages();
        for (const qsizetype chunk : std::as_const(chunks))
            socket->feed(tcpSocketWorkerChunkFrame(chunk));
        worker.onSocketReadyRead();
        // A frame over what is read in place is read on the decode pool, and
        // handed over in a turn of its own once that is done.
        QList<int> perTurn;
        int before = 0;
        QDeadlineTimer deadline(20000);
        for (;;) {
            const int now = undelivered.load();
            if (now > before)
                perTurn.append(now - std::exchange(before, now));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (before == chunks.size() || deadline.hasExpired())
                break;
            QCoreApplication::processEvents();
        }
        QCOMPARE(perTurn, handedOverPerTurn);
    }

    // A frame whose arguments pass what is read in place, as it carries them
    // or as they inflate, is read into its message off the worker's thread; the
    // frames behind it wait in the worker until it is handed over, and the
    // inflate cap still refuses what passes it.
    void largeFrameIsReadElsewhereAndHoldsBackTheRest_data()
    {
        QTest::addColumn<QByteArray>("largeFrame");
        QTest::addColumn<bool>("isAccepted");

        constexpr qsizetype InPlace = tcp_connection_impl::TcpSocketWorker::MaxArgumentBytesReadInPlace;
        const QByteArray plain = tcpSocketWorkerChunkFrame(InPlace + 1);
        const QByteArray payload = plain.mid(DataFrame::HeaderSize);
        const QByteArray mark("\x00\x7f", 2);
        const auto compressed = [&](const QByteArray &args) {
            return DataFrame(mark + payload.left(2) + qCompress(args)).toByteArray();
        };
        QTest::newRow("plain") << plain << true;
        QTest::newRow("compressed") << compressed(payload.mid(2)) << true;
        QTest::newRow("inflating past the cap")
            << compressed(QByteArray(DataFrame::DefaultMaxDataLength, '\0')) << false;
        QTest::newRow("not a message") << DataFrame(QByteArray(InPlace + 3, '\x03')).toByteArray() << false;
    }
    void largeFrameIsReadElsewhereAndHoldsBackTheRest()
    {
        QFETCH(QByteArray, largeFrame);
        QFETCH(bool, isAccepted);

        auto *socket = new TcpSocketWorkerFeedSocket();
        tcp_connection_impl::TcpSocketWorker worker(socket);
        worker.isLoggedIn()->store(true);
        worker.start();
        QCoreApplication::processEvents();
        const std::atomic<int> &undelivered = *worker.undeliveredMessages();
        LogCapture capture;
        socket->feed(largeFrame + tcpSocketWorkerPings(0, 2));
        worker.onSocketReadyRead();
        // More bytes meanwhile: the pings stay behind the large frame.
        worker.onSocketReadyRead();
        QCOMPARE(undelivered.load(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(undelivered.load(), isAccepted ? 3 : 2, 20000);
        QCOMPARE(capture.lines().filter(QStringLiteral("Cannot create NetworkMessage")).size(), isAccepted ? 0 : 1);
    }

    // A worker that goes, or whose connection is aborted, while its frame is
    // read elsewhere hands nothing over, and the reading touches nothing of it.
    void workerGoesWhileItsFrameIsReadElsewhere_data()
    {
        QTest::addColumn<bool>("isDeleted");

        QTest::newRow("worker deleted") << true;
        QTest::newRow("connection aborted") << false;
    }
    void workerGoesWhileItsFrameIsReadElsewhere()
    {
        QFETCH(bool, isDeleted);

        auto *socket = new TcpSocketWorkerFeedSocket();
        auto worker = std::make_unique<tcp_connection_impl::TcpSocketWorker>(socket);
        worker->isLoggedIn()->store(true);
        worker->start();
        QCoreApplication::processEvents();
        const std::shared_ptr<std::atomic<int>> undelivered = worker->undeliveredMessages();
        const QByteArray chunk = tcpSocketWorkerChunkFrame(tcp_connection_impl::TcpSocketWorker::MaxArgumentBytesReadInPlace * 2);
        socket->feed(DataFrame(QByteArray("\x00\x7f", 2) + chunk.mid(DataFrame::HeaderSize, 2)
                               + qCompress(chunk.mid(DataFrame::HeaderSize + 2)))
                         .toByteArray()
                     + tcpSocketWorkerPings(0, 2));
        worker->onSocketReadyRead();
        if (isDeleted)
            worker.reset();
        else
            worker->abortConnection();
        QVERIFY(tcp_connection_impl::socketWorkerDecodePool()->waitForDone(20000));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(undelivered->load(), 0);
    }

    // Anyone may connect: until its connection is bound to a session, a
    // worker waits for no frame longer than the messages served before login
    // can be, and inflates none past it; a ping behind such a frame is
    // still read. Once bound, long frames are taken as before.
    void framesBeforeLoginAreBounded_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("isLoggedIn");
        QTest::addColumn<int>("handedOver");

        constexpr qint32 Bound = tcp_connection_impl::TcpSocketWorker::MaxDataLengthBeforeLogin;
        const qsizetype overhead = tcpSocketWorkerChunkFrame(0).size() - DataFrame::HeaderSize;
        // Announces a megabyte and brings a tenth of it, as a client that
        // trickles the rest would.
        QByteArray announced = tcpSocketWorkerChunkFrame(1024 * 1024);
        announced.truncate(100 * 1024);
        const QByteArray chunk = tcpSocketWorkerChunkFrame(1024 * 1024);
        const QByteArray inflating = DataFrame(QByteArray("\x00\x7f", 2) + chunk.mid(DataFrame::HeaderSize, 2)
                                               + qCompress(chunk.mid(DataFrame::HeaderSize + 2)))
                                         .toByteArray();
        QTest::newRow("before login, the longest") << tcpSocketWorkerChunkFrame(Bound - overhead) << false << 2;
        QTest::newRow("before login, a byte longer") << tcpSocketWorkerChunkFrame(Bound - overhead + 1) << false << 1;
        QTest::newRow("before login, a megabyte announced") << announced << false << 1;
        QTest::newRow("before login, inflating to a megabyte") << inflating << false << 1;
        QTest::newRow("logged in, a megabyte") << chunk << true << 2;
        QTest::newRow("logged in, inflating to a megabyte") << inflating << true << 2;
    }
    void framesBeforeLoginAreBounded()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, isLoggedIn);
        QFETCH(int, handedOver);

        auto *socket = new TcpSocketWorkerFeedSocket();
        tcp_connection_impl::TcpSocketWorker worker(socket);
        worker.isLoggedIn()->store(isLoggedIn);
        worker.start();
        QCoreApplication::processEvents();
        socket->feed(frame + tcpSocketWorkerPings(0, 1));
        worker.onSocketReadyRead();
        const std::atomic<int> &undelivered = *worker.undeliveredMessages();
        QTRY_VERIFY(undelivered.load() >= handedOver);
        // The ping behind a long frame comes in a later turn.
        QVERIFY(tcp_connection_impl::socketWorkerDecodePool()->waitForDone(20000));
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(undelivered.load(), handedOver);
    }
};

QTEST_GUILESS_MAIN(TcpSocketWorkerTest)
#include "TcpSocketWorkerTest.moc"
