#include "CorvanServerProgram.h"
#include "ProcessProbe.h"

#include "client_server_protocol/ClearStorageCacheRequest.h"
#include "client_server_protocol/ClearStorageCacheResponse.h"
#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/RoomsByRoomIdsRequest.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <functional>
#include <memory>

using namespace client_server_protocol;

// Clients that misbehave towards the program: silent, stuck in the TLS
// handshake, flooding frames before login, announcing the largest frame
// and trickling it, not reading while their room's events pile up. Each
// is dropped or served as the design says, a well-behaved client is
// served all the while, and the program's memory comes back near where
// it started.
class CorvanServerSlowClientsTest : public QObject
{
    Q_OBJECT

private:
    static constexpr int TrickleSeconds = 5;
    static constexpr int FloodFrames = 20000;
    static constexpr int PileTexts = 120;
    static constexpr int PileTextLength = 512 * 1024;
    // What the program holds for a client that does not read.
    static constexpr qint64 OutgoingBound = 41943040;
    // Memory the program may keep of what the cases made it allocate.
    static constexpr qint64 KeptKib = 32 * 1024;

    QTemporaryDir m_dir;
    std::unique_ptr<CorvanServerProgram> m_server;
    QString m_password;
    std::unique_ptr<TlsTestClient> m_observer;
    qint32 m_nextRequestId = 100;
    qint64 m_roomId = 0;
    qint64 m_startKib = 0;

    qint64 pid() const { return m_server->process().processId(); }

    std::unique_ptr<TlsTestClient> loggedIn() { return adminClientOf(m_server->port(), m_password); }

    // The well-behaved client's ping is answered.
    bool observerServed()
    {
        const auto pong = exchangeWithProgram<TcpPingResponse>(*m_observer, TcpPingRequest(++m_nextRequestId, 1, 0));
        return pong && pong->requestId() == m_nextRequestId && pong->error().errorCode() == ResponseErrorCode::NoError;
    }

    // Pings the observer once a second until the condition holds.
    bool servedUntil(const std::function<bool()> &condition, int timeout = CorvanServerProgram::Wait)
    {
        QDeadlineTimer deadline(timeout);
        while (!condition()) {
            if (deadline.hasExpired() || !observerServed())
                return false;
            QTest::qWait(1000);
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<CorvanServerProgram>(m_dir.filePath(QStringLiteral("storage")), QStringList(),
                                                         CorvanServerProgram::smallQuarantineEnvironment());
        m_password = m_server->waitForAdminPassword();
        QVERIFY2(!m_password.isEmpty(), qPrintable(m_server->output()));
        QVERIFY(m_server->waitUntilListening());
        m_observer = loggedIn();
        QVERIFY(m_observer);
        const auto room = exchangeWithProgram<CreatePublicRoomResponse>(
            *m_observer, createPublicRoomRequest(++m_nextRequestId, QStringLiteral("pile")));
        QVERIFY(room && room->error().errorCode() == ResponseErrorCode::NoError);
        m_roomId = room->createdRoomId();
        QTest::qWait(1000);
        m_startKib = process_probe::memoryKib(pid());
    }

    void cleanupTestCase()
    {
        m_observer.reset();
        if (m_server)
            QCOMPARE(m_server->stop(SIGTERM), 0);
    }

    // Closed once the protocol time-out passes without a byte.
    void silentClient()
    {
        QTcpSocket silent;
        silent.connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
        QVERIFY(silent.waitForConnected());
        QVERIFY(servedUntil([&silent] { return silent.state() == QAbstractSocket::UnconnectedState; }));
    }

    // A client hello cut short: closed by the same time-out inside TLS.
    void halfTlsHandshake()
    {
        QTcpSocket stuck;
        stuck.connectToHost(QStringLiteral("127.0.0.1"), m_server->port());
        QVERIFY(stuck.waitForConnected());
        // A handshake record announcing 512 bytes, of which 40 come.
        QByteArray hello = QByteArray::fromHex("160301020001000001fc0303");
        hello.append(28, 'r');
        stuck.write(hello);
        QVERIFY(stuck.waitForBytesWritten());
        QVERIFY(servedUntil([&stuck] { return stuck.state() == QAbstractSocket::UnconnectedState; }));
    }

    // Frames before login are each answered that a login comes first; the
    // flood is read at the pace the main thread takes it.
    void floodBeforeLogin()
    {
        TlsTestClient flood;
        QVERIFY(flood.connectTo(m_server->port()));
        QByteArray frames;
        const QByteArray frame =
            DataFrame(RoomsByRoomIdsRequest(7, FlatSet<qint64>{m_roomId}).toByteArray(false)).toByteArray();
        for (int i = 0; i < FloodFrames; ++i)
            frames += frame;
        flood.sendRaw(frames);
        QVERIFY(servedUntil([&flood] { return flood.payloadCount() >= FloodFrames || !flood.isConnected(); }));
        QCOMPARE(flood.payloadCount(), FloodFrames);
        const std::unique_ptr<NetworkMessage> last(NetworkMessage::createFromByteArray(flood.takePayloads().last()));
        QVERIFY(last);
        QCOMPARE(last->type(), NetworkMessageType::ServerErrorEvent);
    }

    // A header that announces the largest frame, then a byte a second:
    // each byte keeps the connection alive, as any data does, and holds no
    // more than the bytes that came. Only a client that logged in is waited
    // for so long a frame.
    void largestFrameTrickled()
    {
        const std::unique_ptr<TlsTestClient> client = loggedIn();
        QVERIFY(client);
        TlsTestClient &trickle = *client;
        QByteArray header(DataFrameReader::Signature, DataFrameReader::SignatureSize);
        header.append(4, '\0');
        qToLittleEndian<qint32>(DataFrame::DefaultMaxDataLength, header.data() + DataFrameReader::SignatureSize);
        header.append(4, '\0');
        trickle.sendRaw(header);
        const qint64 kibBefore = process_probe::memoryKib(pid());
        for (int second = 0; second < TrickleSeconds; ++second) {
            QVERIFY(observerServed());
            QTest::qWait(1000);
            trickle.sendRaw(QByteArray(1, 'x'));
        }
        QVERIFY(trickle.isConnected());
        const qint64 grownKib = process_probe::memoryKib(pid()) - kibBefore;
        QVERIFY2(grownKib < DataFrame::DefaultMaxDataLength / 1024 / 2, qPrintable(QString::number(grownKib)));
    }

    // Its outgoing bound ends a session's connection that reads nothing
    // while its room's events pile up; another session of the room gets
    // every event, and the sender every answer.
    void clientThatStopsReading()
    {
        std::unique_ptr<TlsTestClient> stalled = loggedIn();
        std::unique_ptr<TlsTestClient> member = loggedIn();
        QVERIFY(stalled && member);
        stalled->stopReading();
        member->takePayloads();
        const QString text(PileTextLength, QLatin1Char('p'));
        const QByteArray ping = DataFrame(TcpPingRequest(5, 1, 0).toByteArray(false)).toByteArray();
        for (int i = 0; i < PileTexts; ++i) {
            // Both keep their connections alive as clients do; the stalled
            // one writes, it only does not read.
            stalled->sendRaw(ping);
            member->sendRaw(ping);
            const auto created = exchangeWithProgram<CreateTextMessageResponse>(
                *m_observer, CreateTextMessageRequest(++m_nextRequestId, m_roomId, 0, TextMessageType::Regular,
                                                      TextMarkupType::TextPlain, text, QByteArray()));
            QVERIFY(created);
            QCOMPARE(created->error().errorCode(), ResponseErrorCode::NoError);
        }
        // Each event, counted as it comes: the pings' answers and news of the
        // stalled session's end come between them.
        int events = 0;
        const QDeadlineTimer deadline(CorvanServerProgram::Wait);
        while (events < PileTexts && member->waitForPayloads(1, int(deadline.remainingTime()))) {
            for (const QByteArray &payload : member->takePayloads()) {
                const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                events += message && message->type() == NetworkMessageType::TextMessageCreatedEvent ? 1 : 0;
            }
        }
        QCOMPARE(events, PileTexts);
        QVERIFY(m_server->waitFor(QRegularExpression(QStringLiteral("Unable to send networkMessage to client because "
                                                                    "m_outBuffer is full")))
                    .hasMatch());
        stalled->resumeReading();
        QVERIFY(stalled->waitForDisconnected());
        QVERIFY(stalled->receivedBytes() < 2 * OutgoingBound);
        // The texts leave the storage cache, which holds what clients read.
        QVERIFY(exchangeWithProgram<ClearStorageCacheResponse>(*m_observer, ClearStorageCacheRequest(++m_nextRequestId)));
    }

    void memoryBackNearStart()
    {
        // The allocator gives memory back over seconds, later on a busy machine.
        qint64 nowKib = 0;
        (void)QTest::qWaitFor([&] { return (nowKib = process_probe::memoryKib(pid())) < m_startKib + KeptKib; }, 20000);
        const qint64 peakKib = process_probe::memoryKib(pid(), "VmHWM");
        qInfo("Resident memory: %lld KiB at start, %lld KiB at the peak, %lld KiB now", m_startKib, peakKib, nowKib);
        QVERIFY2(nowKib < m_startKib + KeptKib, qPrintable(QString::number(nowKib - m_startKib)));
        QVERIFY(observerServed());
    }
};

QTEST_GUILESS_MAIN(CorvanServerSlowClientsTest)
#include "CorvanServerSlowClientsTest.moc"
