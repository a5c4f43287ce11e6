#include "TcpConnection.h"

#include "ArgList.h"
#include "DataFrame.h"
#include "GreenTimer.h"
#include "LogCapture.h"
#include "TcpConnectionList.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "TcpListener.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThread.h"
#include "TestCertificate.h"
#include "TlsTestClient.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/InitConnectionRequest.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"
#include "client_server_protocol/UdpCryptKeyChangedEvent.h"
#include "client_server_protocol/VideoFrameEvent.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace client_server_protocol;

namespace {

std::atomic<qint64> clockOffset = 0;

// Lets the socket workers' timers see a clock that the test moves ahead.
void setWorkerClocks(bool isFake)
{
    for (QThread *thread : tcp_connection_impl::socketWorkerThreads()) {
        auto *context = new QObject();
        context->moveToThread(thread);
        QMetaObject::invokeMethod(
            context,
            [isFake] {
                GreenTimer::setThreadClock(isFake ? std::function<qint64()>([] {
                    return QDateTime::currentMSecsSinceEpoch() + clockOffset.load();
                })
                                                  : std::function<qint64()>());
            },
            Qt::BlockingQueuedConnection);
        context->deleteLater();
    }
}

QByteArray frame(const QByteArray &payload)
{
    return DataFrame(payload).toByteArray();
}

QByteArray pingPayload(qint32 requestId)
{
    return TcpPingRequest(requestId, 1000 + requestId, 0).toByteArray(false);
}

QByteArray le32(qint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    return QByteArray(raw, 4);
}

// A compressed ping whose arguments would inflate to 65 MiB.
QByteArray decompressionBomb()
{
    QByteArray payload("\x00\x7f\x03\x00", 4);
    payload.append(qCompress(QByteArray(65 * 1024 * 1024, '\0'), 9));
    return payload;
}

// An attachment chunk request whose arguments are that many bytes long.
ArgList chunkArgsOfSize(qint64 size)
{
    const auto argsWith = [](qsizetype chunkSize) {
        ArgList args;
        args.appendInt32(1);
        args.appendInt64(7);
        args.appendInt64(0);
        args.appendByteArray(QByteArray(chunkSize, 'c'));
        return args;
    };
    return argsWith(qsizetype(size - argsWith(0).bytes().size()));
}

QByteArray typeBytes(NetworkMessageType::Value type)
{
    char raw[2];
    qToLittleEndian(quint16(type), raw);
    return QByteArray(raw, 2);
}

bool isCompressedPayload(const QByteArray &payload)
{
    return payload.startsWith(QByteArray("\x00\x7f", 2));
}

QStringList trafficCriticalLines(const LogCapture &capture)
{
    return capture.lines().filter(QRegularExpression(QStringLiteral("^critical ")));
}

} // namespace

// Connections of real TLS clients on 127.0.0.1, accepted by the listener
// and served by the socket worker threads.
class TcpConnectionTrafficTest : public QObject
{
    Q_OBJECT

    struct Received
    {
        TcpConnection *connection;
        int type;
        QByteArray payload;
    };

    SslCertificate m_certificate;
    std::unique_ptr<TcpListener> m_listener;
    std::unique_ptr<TcpConnectionPool> m_pool;
    QList<Received> m_received;

    // A handshaken client and its connection; the handshake lists the
    // compression mark when asked to, and the connection is bound to a
    // session, as at a login, when asked to.
    std::unique_ptr<TlsTestClient> connectClient(TcpConnection **connection, bool isCompressionAccepted = false,
                                                 bool isLoggedIn = false)
    {
        auto client = std::make_unique<TlsTestClient>();
        if (!client->connectTo(m_listener->serverPort()))
            return nullptr;
        const qsizetype before = m_received.size();
        sendHandshake(client.get(), isCompressionAccepted);
        if (!QTest::qWaitFor([&] { return m_received.size() > before; }, TlsTestClient::Wait))
            return nullptr;
        *connection = m_received.takeLast().connection;
        (*connection)->setClientProtocolVersion(1);
        if (isLoggedIn)
            (*connection)->setUserSessionId((*connection)->id());
        return client;
    }

    void sendHandshake(TlsTestClient *client, bool isCompressionAccepted)
    {
        QList<qint16> types{NetworkMessageType::TcpPingRequest};
        if (isCompressionAccepted)
            types.append(qint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark));
        client->sendPayload(
            HandshakeRequest(1, 1, HostPort(QStringLiteral("127.0.0.1"), m_listener->serverPort()), types)
                .toByteArray(false));
    }

    QList<int> receivedTypes() const
    {
        QList<int> types;
        for (const Received &received : m_received)
            types.append(received.type);
        return types;
    }

private slots:
    void initTestCase()
    {
        m_certificate = makeTestCertificate();
        QVERIFY(!m_certificate.isNull());
    }

    void init()
    {
        m_listener = std::make_unique<TcpListener>(HostPort(QStringLiteral("127.0.0.1"), 0),
                                                   m_certificate.certificate(), m_certificate.privateKey());
        QVERIFY(m_listener->isListening());
        m_pool = std::make_unique<TcpConnectionPool>(nullptr);
        connect(m_listener.get(), &TcpListener::newDataFrameConnection, m_pool.get(),
                &TcpConnectionPool::onNewDataFrameConnection);
        connect(m_pool.get(), &TcpConnectionPool::networkMessage, this,
                [this](const NetworkMessage &message, TcpConnection *connection) {
                    m_received.append({connection, message.type().toInt(), message.toByteArray(false)});
                });
    }

    void cleanup()
    {
        m_pool.reset();
        m_listener.reset();
        m_received.clear();
    }

    // Frames are cut wherever the segments end; a bad frame costs only
    // itself and the connection goes on.
    void framesAreCutFromTheStream_data()
    {
        QTest::addColumn<QList<QByteArray>>("segments");
        QTest::addColumn<QList<int>>("requestIds");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<bool>("isLoggedIn");

        const QByteArray one = frame(pingPayload(1));
        const QByteArray two = frame(pingPayload(2));
        QByteArray wrongChecksum = one;
        wrongChecksum[wrongChecksum.size() - 1] = char(wrongChecksum.at(wrongChecksum.size() - 1) ^ 1);

        QTest::newRow("two frames in one segment")
            << QList<QByteArray>{one + two} << QList<int>{1, 2} << QString() << false;
        QTest::newRow("frame split in its payload")
            << QList<QByteArray>{one.left(20), one.mid(20) + two} << QList<int>{1, 2} << QString() << false;
        QTest::newRow("frame split in its signature")
            << QList<QByteArray>{one.left(3), one.mid(3, 10), one.mid(13)} << QList<int>{1} << QString() << false;
        QTest::newRow("payload that is no message, then a good frame")
            << QList<QByteArray>{frame("\x03") + two} << QList<int>{2}
            << QStringLiteral("Cannot create NetworkMessage from DataFrame.") << false;
        QTest::newRow("wrong checksum, then a good frame")
            << QList<QByteArray>{wrongChecksum + two} << QList<int>{2} << QStringLiteral("Wrong checksum") << false;
        QTest::newRow("bytes before a signature")
            << QList<QByteArray>{QByteArray("junk") + two} << QList<int>{2} << QStringLiteral("found at index")
            << false;
        QTest::newRow("length above the limit")
            << QList<QByteArray>{QByteArray("DIDERAZ:") + le32(8388609) + le32(0) + two} << QList<int>{2}
            << QStringLiteral("Invalid dataLength") << false;
        // Larger than what the socket buffers for the worker at a time.
        QTest::newRow("large frame that is no message, then a good frame")
            << QList<QByteArray>{frame(QByteArray(3 * 1024 * 1024, '\x03')) + two} << QList<int>{2}
            << QStringLiteral("Cannot create NetworkMessage from DataFrame.") << true;
        QTest::newRow("decompression bomb before login")
            << QList<QByteArray>{frame(decompressionBomb()), two} << QList<int>{2}
            << QStringLiteral("Invalid dataLength") << false;
        QTest::newRow("decompression bomb")
            << QList<QByteArray>{frame(decompressionBomb()), two} << QList<int>{2}
            << QStringLiteral("Cannot create NetworkMessage from DataFrame.") << true;
    }
    void framesAreCutFromTheStream()
    {
        QFETCH(QList<QByteArray>, segments);
        QFETCH(QList<int>, requestIds);
        QFETCH(QString, critical);
        QFETCH(bool, isLoggedIn);

        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection, false, isLoggedIn);
        QVERIFY(client);
        LogCapture capture;
        for (const QByteArray &segment : segments) {
            client->sendRaw(segment);
            QTest::qWait(30);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), requestIds.size(), TlsTestClient::Wait);
        QTest::qWait(50);
        QList<QByteArray> expected;
        for (int requestId : requestIds)
            expected.append(pingPayload(requestId));
        QList<QByteArray> payloads;
        for (const Received &received : std::as_const(m_received)) {
            QCOMPARE(received.connection, connection);
            payloads.append(received.payload);
        }
        QCOMPARE(payloads, expected);
        const QStringList lines = trafficCriticalLines(capture);
        if (critical.isEmpty())
            QCOMPARE(lines, QStringList());
        else
            QVERIFY2(lines.filter(critical).size() == 1, qPrintable(lines.join('\n')));

        // Still served.
        client->sendPayload(pingPayload(9));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), requestIds.size() + 1, TlsTestClient::Wait);
        QCOMPARE(m_pool->connectionCount(), 1);
    }

    void framesBehindAnAttachFollowItsOutcome_data()
    {
        QTest::addColumn<bool>("isAttached");
        QTest::addColumn<bool>("isLeaving");

        QTest::newRow("attached") << true << false;
        QTest::newRow("attached, the client leaving at once") << true << true;
        QTest::newRow("not attached") << false << false;
    }
    // A client may send its requests right behind the one that attaches its
    // connection to a session, without waiting for the answer: they are cut
    // once the attach request has been taken, with the frame limit of a
    // connection bound to a session if it was bound, else of one not yet.
    void framesBehindAnAttachFollowItsOutcome()
    {
        QFETCH(bool, isAttached);
        QFETCH(bool, isLeaving);

        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection);
        QVERIFY(client);
        const QByteArray sessionId(32, 's');
        connect(m_pool.get(), &TcpConnectionPool::networkMessage, this,
                [isAttached, sessionId](const NetworkMessage &message, TcpConnection *from) {
                    if (isAttached && message.type() == NetworkMessageType::InitConnectionRequest)
                        from->setUserSessionId(sessionId);
                });
        QList<int> ends;
        const QObject listening;
        connect(connection, &TcpConnection::disconnectedFromHost, &listening,
                [&] { ends.append(int(m_received.size())); });
        const QByteArray chunk =
            typeBytes(NetworkMessageType::AppendAttachmentChunkRequest) + chunkArgsOfSize(1024 * 1024).bytes();
        client->sendRaw(frame(InitConnectionRequest(2, sessionId).toByteArray(false)) + frame(chunk)
                        + frame(pingPayload(3)));
        if (isLeaving)
            client->socket().disconnectFromHost();

        QList<int> expected{NetworkMessageType::InitConnectionRequest, NetworkMessageType::TcpPingRequest};
        if (isAttached)
            expected.insert(1, NetworkMessageType::AppendAttachmentChunkRequest);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), expected.size(), TlsTestClient::Wait);
        QCOMPARE(receivedTypes(), expected);
        if (isAttached)
            QVERIFY(m_received.at(1).payload == chunk);
        if (isLeaving)
            QTRY_COMPARE_WITH_TIMEOUT(ends, QList<int>{int(expected.size())}, TlsTestClient::Wait);
    }

    // What a client sends just before it goes reaches the pool before the
    // end of its connection does, also what waits for the main thread to
    // take the messages before it, or for a later turn of the worker's thread.
    void lastMessagesComeBeforeTheEnd_data()
    {
        QTest::addColumn<int>("pings");
        QTest::addColumn<int>("chunkMebibytes");

        QTest::newRow("a few pings") << 20 << 0;
        QTest::newRow("more pings than are handed over at once") << 3000 << 0;
        QTest::newRow("large frames, a turn each, then pings") << 20 << 3;
    }
    void lastMessagesComeBeforeTheEnd()
    {
        QFETCH(int, pings);
        QFETCH(int, chunkMebibytes);

        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection, false, true);
        QVERIFY(client);
        QList<qsizetype> receivedAtEnd;
        connect(connection, &TcpConnection::disconnectedFromHost, this,
                [&] { receivedAtEnd.append(m_received.size()); });
        QByteArray frames;
        const int chunks = chunkMebibytes > 0 ? 3 : 0;
        const QByteArray chunkType = typeBytes(NetworkMessageType::AppendAttachmentChunkRequest);
        for (int i = 0; i < chunks; ++i)
            frames.append(frame(chunkType + chunkArgsOfSize(chunkMebibytes * 1024 * 1024).bytes()));
        for (int i = 0; i < pings; ++i)
            frames.append(frame(pingPayload(i)));
        client->sendRaw(frames);
        client->socket().disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(receivedAtEnd.size(), 1, 30000);
        QCOMPARE(receivedAtEnd.first(), chunks + pings);
    }

    // A message too large to be read in a turn of its worker's thread is
    // read elsewhere; it keeps its place among its connection's messages,
    // or, refused, takes none.
    void largeMessagesKeepTheirPlace_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("isAccepted");

        const QByteArray type = typeBytes(NetworkMessageType::AppendAttachmentChunkRequest);
        const QByteArray args = chunkArgsOfSize(DataFrame::DefaultMaxDataLength - 2).bytes();
        const QByteArray mark("\x00\x7f", 2);
        QTest::newRow("plain, as large as a frame carries") << type + args << true;
        QTest::newRow("compressed, inflating to the cap") << mark + type + qCompress(args) << true;
        QTest::newRow("compressed, one byte past the cap")
            << mark + type + qCompress(args + QByteArray(1, 'c')) << false;
    }
    void largeMessagesKeepTheirPlace()
    {
        QFETCH(QByteArray, payload);
        QFETCH(bool, isAccepted);

        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection, false, true);
        QVERIFY(client);
        client->sendRaw(frame(pingPayload(1)) + frame(payload) + frame(pingPayload(2)) + frame(pingPayload(3)));
        QList<QByteArray> expected{pingPayload(1), pingPayload(2), pingPayload(3)};
        if (isAccepted) {
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
            QVERIFY(message);
            expected.insert(1, message->toByteArray(false));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), expected.size(), 30000);
        QList<QByteArray> payloads;
        for (const Received &received : std::as_const(m_received))
            payloads.append(received.payload);
        QVERIFY(payloads == expected);
    }

    // A compressed message's arguments inflate to what one frame carries
    // uncompressed at most, since every message must fit one without
    // compression; a larger one is refused before it is inflated, and the
    // connection goes on.
    void compressedArgumentsInflateToOneFrameAtMost_data()
    {
        QTest::addColumn<qint64>("argsSize");
        QTest::addColumn<bool>("isAccepted");

        const qint64 plainFrameArgs = DataFrame::DefaultMaxDataLength - 2;
        QTest::newRow("as large as a plain frame carries") << plainFrameArgs << true;
        QTest::newRow("one byte more") << plainFrameArgs + 1 << false;
    }
    void compressedArgumentsInflateToOneFrameAtMost()
    {
        QFETCH(qint64, argsSize);
        QFETCH(bool, isAccepted);

        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection, false, true);
        QVERIFY(client);
        const ArgList args = chunkArgsOfSize(argsSize);
        QCOMPARE(args.bytes().size(), argsSize);
        const QByteArray type = typeBytes(NetworkMessageType::AppendAttachmentChunkRequest);
        LogCapture capture;
        client->sendPayload(QByteArray("\x00\x7f", 2) + type + qCompress(args.bytes()));
        client->sendPayload(pingPayload(9));

        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), isAccepted ? 2 : 1, TlsTestClient::Wait);
        QCOMPARE(m_received.last().payload, pingPayload(9));
        if (isAccepted)
            QVERIFY(m_received.first().payload == type + args.bytes());
        const QStringList lines = trafficCriticalLines(capture);
        QCOMPARE(lines.filter(QStringLiteral("Cannot create NetworkMessage from DataFrame.")).size(), isAccepted ? 0 : 1);
    }

    void compressionFollowsTheLatestHandshake_data()
    {
        QTest::addColumn<QList<bool>>("handshakesListingTheMark");
        QTest::addColumn<int>("textLength");
        QTest::addColumn<bool>("isCompressed");

        QTest::newRow("mark listed, long arguments") << QList<bool>{true} << 2000 << true;
        QTest::newRow("mark listed, short arguments") << QList<bool>{true} << 50 << false;
        QTest::newRow("mark not listed") << QList<bool>{false} << 2000 << false;
        QTest::newRow("mark dropped by a later handshake") << QList<bool>{true, false} << 2000 << false;
        QTest::newRow("mark added by a later handshake") << QList<bool>{false, true} << 2000 << true;
    }
    void compressionFollowsTheLatestHandshake()
    {
        QFETCH(QList<bool>, handshakesListingTheMark);
        QFETCH(int, textLength);
        QFETCH(bool, isCompressed);

        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection, handshakesListingTheMark.takeFirst());
        QVERIFY(client);
        for (bool listed : handshakesListingTheMark)
            sendHandshake(client.get(), listed);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), handshakesListingTheMark.size(), TlsTestClient::Wait);

        const ServerErrorEvent event(QString(textLength, QLatin1Char('x')));
        connection->sendToClient(event);
        QVERIFY(client->waitForPayloads(1));
        const QByteArray payload = client->takePayloads().first();
        QCOMPARE(isCompressedPayload(payload), isCompressed);
        std::unique_ptr<NetworkMessage> decoded(NetworkMessage::createFromByteArray(payload));
        QVERIFY(decoded);
        QCOMPARE(decoded->toByteArray(false), event.toByteArray(false));
    }

    // A list send reaches each handshaken connection once, each in the form
    // its client accepts.
    void listSendReachesEachHandshakenConnectionOnce()
    {
        TcpConnection *compressing = nullptr;
        TcpConnection *plain = nullptr;
        TcpConnection *fresh = nullptr;
        const auto compressingClient = connectClient(&compressing, true);
        const auto plainClient = connectClient(&plain, false);
        const auto freshClient = connectClient(&fresh, false);
        QVERIFY(compressingClient && plainClient && freshClient);
        fresh->setClientProtocolVersion(-1);

        const ServerErrorEvent event(QString(3000, QLatin1Char('y')));
        LogCapture capture;
        TcpConnectionList{compressing, plain, fresh, plain}.sendToClient(event);
        QCOMPARE(trafficCriticalLines(capture), QStringList{"critical Duplicate connection encountered. Ignored."});

        QVERIFY(compressingClient->waitForPayloads(1));
        QVERIFY(plainClient->waitForPayloads(1));
        // A direct send reaches a connection before its handshake.
        fresh->sendToClient(TcpPingRequest(5, 5, 0));
        QVERIFY(freshClient->waitForPayloads(1));
        QTest::qWait(100);

        const QList<QByteArray> compressed = compressingClient->takePayloads();
        const QList<QByteArray> uncompressed = plainClient->takePayloads();
        QCOMPARE(compressed.size(), 1);
        QVERIFY(isCompressedPayload(compressed.first()));
        QCOMPARE(uncompressed, QList<QByteArray>{event.toByteArray(false)});
        QCOMPARE(freshClient->takePayloads(), QList<QByteArray>{TcpPingRequest(5, 5, 0).toByteArray(false)});
    }

    // An each send shares one copy too, and reaches a connection before its
    // handshake as well, each in the form its client accepts.
    void eachSendReachesConnectionsBeforeTheirHandshake()
    {
        TcpConnection *compressing = nullptr;
        TcpConnection *fresh = nullptr;
        const auto compressingClient = connectClient(&compressing, true);
        const auto freshClient = connectClient(&fresh, false);
        QVERIFY(compressingClient && freshClient);
        fresh->setClientProtocolVersion(-1);

        const ServerErrorEvent event(QString(3000, QLatin1Char('x')));
        TcpConnectionList{compressing, nullptr, fresh}.sendToEachClient(event);
        QVERIFY(compressingClient->waitForPayloads(1));
        QVERIFY(freshClient->waitForPayloads(1));
        QVERIFY(isCompressedPayload(compressingClient->takePayloads().first()));
        QCOMPARE(freshClient->takePayloads(), QList<QByteArray>{event.toByteArray(false)});
    }

    // Any frame keeps a connection alive; 45 s of silence end it.
    void silentConnectionsAreAborted_data()
    {
        QTest::addColumn<QList<int>>("pingsAtSeconds");
        QTest::addColumn<int>("checkAtSecond");
        QTest::addColumn<bool>("isAlive");

        QTest::newRow("silent for 40 s") << QList<int>{} << 40 << true;
        QTest::newRow("silent for 46 s") << QList<int>{} << 46 << false;
        QTest::newRow("ping at 40 s, checked at 80 s") << QList<int>{40} << 80 << true;
        QTest::newRow("ping at 40 s, checked at 86 s") << QList<int>{40} << 86 << false;
        QTest::newRow("pings every 30 s for 5 minutes")
            << QList<int>{30, 60, 90, 120, 150, 180, 210, 240, 270, 300} << 330 << true;
    }
    void silentConnectionsAreAborted()
    {
        QFETCH(QList<int>, pingsAtSeconds);
        QFETCH(int, checkAtSecond);
        QFETCH(bool, isAlive);

        clockOffset = 0;
        setWorkerClocks(true);
        const auto restore = qScopeGuard([] {
            setWorkerClocks(false);
            clockOffset = 0;
        });
        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection);
        QVERIFY(client);
        for (int second : pingsAtSeconds) {
            clockOffset = second * 1000;
            const qsizetype before = m_received.size();
            client->sendPayload(pingPayload(second));
            QTRY_VERIFY_WITH_TIMEOUT(m_received.size() > before, TlsTestClient::Wait);
        }
        clockOffset = checkAtSecond * 1000;
        if (isAlive) {
            // Several ticks of the timers pass.
            QTest::qWait(300);
            QVERIFY(client->isConnected());
            QCOMPARE(m_pool->connectionCount(), 1);
        } else {
            QVERIFY(client->waitForDisconnected());
            QTRY_COMPARE_WITH_TIMEOUT(m_pool->connectionCount(), 0, TlsTestClient::Wait);
        }
    }

    // What waits for a client that does not read is bounded, the socket's
    // own buffers included; past the bound the connection is aborted rather
    // than a message silently lost.
    void backlogOfAClientThatStopsReadingIsBounded_data()
    {
        QTest::addColumn<int>("mebibytes");
        QTest::addColumn<bool>("isAborted");

        QTest::newRow("backlog below the bound") << 12 << false;
        QTest::newRow("backlog past the bound") << 60 << true;
    }
    void backlogOfAClientThatStopsReadingIsBounded()
    {
        QFETCH(int, mebibytes);
        QFETCH(bool, isAborted);

        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection);
        QVERIFY(client);
        client->stopReading();
        LogCapture capture;
        QByteArray key(1024 * 1024, Qt::Uninitialized);
        for (int i = 0; i < mebibytes; ++i) {
            key.fill(char(i));
            connection->sendToClient(UdpCryptKeyChangedEvent(key));
        }
        const QString overflow = QStringLiteral("Unable to send networkMessage to client because m_outBuffer is full.");
        if (isAborted) {
            // As long as the other row may take to carry the same volume.
            QTRY_COMPARE_WITH_TIMEOUT(m_pool->connectionCount(), 0, 60000);
            QCOMPARE(trafficCriticalLines(capture).filter(overflow).size(), 1);
        } else {
            QTest::qWait(300);
            client->resumeReading();
            QVERIFY(client->waitForPayloads(mebibytes, 60000));
            const QList<QByteArray> payloads = client->takePayloads();
            for (int i = 0; i < mebibytes; ++i) {
                key.fill(char(i));
                QCOMPARE(payloads.at(i), UdpCryptKeyChangedEvent(key).toByteArray(false));
            }
            QCOMPARE(trafficCriticalLines(capture), QStringList());
            QCOMPARE(m_pool->connectionCount(), 1);
        }
    }

    // A client in a call that stops reading is sent no more video once its
    // backlog passes the live frames' bound: the frames past it are dropped,
    // with one log line, while every other message waits and arrives, in
    // order, once it reads again; then video reaches it again.
    void liveFramesOfAClientThatStopsReadingAreDropped()
    {
        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection);
        QVERIFY(client);
        client->stopReading();
        const QByteArray data(1024 * 1024, 'v');
        const auto videoFrame = [&data](int i) {
            return VideoFrameEvent(
                2, CorvanVideoFrame(VideoCodingFormat::H264, data, 0, i == 0, 40, i, i, QSize(1, 90000), {}));
        };
        constexpr int Frames = 24;
        QList<QByteArray> frames;
        QList<QByteArray> events;
        LogCapture capture;
        for (int i = 0; i < Frames; ++i) {
            connection->sendToClient(videoFrame(i));
            connection->sendToClient(UdpCryptKeyChangedEvent(QByteArray::number(i)));
            frames.append(videoFrame(i).toByteArray(false));
            events.append(UdpCryptKeyChangedEvent(QByteArray::number(i)).toByteArray(false));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!capture.lines().filter(QStringLiteral("live frame")).isEmpty(), TlsTestClient::Wait);

        client->resumeReading();
        QList<QByteArray> received;
        const auto isLastEventReceived = [&] {
            received += client->takePayloads();
            return !received.isEmpty() && received.last() == events.last();
        };
        QTRY_VERIFY_WITH_TIMEOUT(isLastEventReceived(), 60000);
        QList<QByteArray> receivedFrames;
        QList<QByteArray> receivedEvents;
        for (const QByteArray &payload : std::as_const(received))
            (payload.size() > data.size() ? receivedFrames : receivedEvents).append(payload);
        QCOMPARE(receivedEvents, events);
        QVERIFY2(!receivedFrames.isEmpty() && receivedFrames.size() < Frames,
                 qPrintable(QString::number(receivedFrames.size())));
        QVERIFY(receivedFrames == frames.first(receivedFrames.size()));
        QCOMPARE(capture.lines().filter(QStringLiteral("live frame")).size(), 1);
        QCOMPARE(trafficCriticalLines(capture), QStringList());

        connection->sendToClient(videoFrame(Frames));
        QVERIFY(client->waitForPayloads(1));
        QVERIFY(client->takePayloads() == QList<QByteArray>{videoFrame(Frames).toByteArray(false)});
    }

    // A client that sends faster than the main thread takes its messages is
    // read no further until they are taken: nothing is lost, and what waits
    // for the main thread stays bounded.
    void floodingClientIsReadAsFastAsItsMessagesAreTaken()
    {
        constexpr int FrameCount = 3000;
        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection);
        QVERIFY(client);
        qsizetype waitingAfterStall = -1;
        bool isStalled = false;
        connect(m_pool.get(), &TcpConnectionPool::networkMessage, this, [&] {
            if (std::exchange(isStalled, true))
                return;
            // Meanwhile the worker cuts and hands over all it may.
            QThread::msleep(1500);
            // Posted behind the messages that wait now.
            const qsizetype taken = m_received.size();
            QMetaObject::invokeMethod(
                this, [&, taken] { waitingAfterStall = m_received.size() - taken; }, Qt::QueuedConnection);
        });
        QByteArray frames;
        for (int i = 0; i < FrameCount; ++i)
            frames.append(frame(pingPayload(i)));
        client->sendRaw(frames);

        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), FrameCount, 60000);
        QVERIFY(waitingAfterStall >= 0);
        QVERIFY2(waitingAfterStall <= tcp_connection_impl::TcpSocketWorker::MaxUndeliveredMessages,
                 qPrintable(QString::number(waitingAfterStall)));
        for (int i = 0; i < FrameCount; ++i)
            QCOMPARE(m_received.at(i).payload, pingPayload(i));
        QVERIFY(client->isConnected());
    }

    // While the turn's writes are not committed, what the connections are
    // sent waits, each connection's in its order; the commit lets it go, a
    // failed commit closes every connection that was to hear of the turn
    // (what is no answer is dropped).
    // A connection the server ends meanwhile is closed after its frames.
    void sendsOfAnUncommittedTurnWait_data()
    {
        QTest::addColumn<bool>("isCommitted");
        QTest::newRow("committed") << true;
        QTest::newRow("commit failed") << false;
    }
    void sendsOfAnUncommittedTurnWait()
    {
        QFETCH(bool, isCommitted);
        TcpConnection *a = nullptr;
        TcpConnection *b = nullptr;
        TcpConnection *going = nullptr;
        const auto clientA = connectClient(&a);
        const auto clientB = connectClient(&b);
        const auto goingClient = connectClient(&going);
        QVERIFY(clientA && clientB && goingClient);

        TcpConnectionOutbox *outbox = m_pool->outbox();
        outbox->onWriteTransactionOpened(1);
        const ServerErrorEvent event(QStringLiteral("room event"));
        a->sendToClient(TcpPingRequest(1, 1, 0));
        TcpConnectionList{a, b, going}.sendToClient(event);
        a->sendToClient(TcpPingRequest(2, 2, 0));
        delete going;
        QTest::qWait(200);
        QCOMPARE(clientA->payloadCount(), 0);
        QCOMPARE(clientB->payloadCount(), 0);
        QCOMPARE(goingClient->payloadCount(), 0);
        QVERIFY(goingClient->isConnected());

        LogCapture capture;
        outbox->onWriteTransactionStored(1, isCommitted);
        if (isCommitted) {
            QVERIFY(clientA->waitForPayloads(3));
            QVERIFY(clientB->waitForPayloads(1));
            QCOMPARE(clientA->takePayloads(),
                     (QList<QByteArray>{TcpPingRequest(1, 1, 0).toByteArray(false), event.toByteArray(false),
                                        TcpPingRequest(2, 2, 0).toByteArray(false)}));
            QCOMPARE(clientB->takePayloads(), QList<QByteArray>{event.toByteArray(false)});
            QVERIFY(goingClient->waitForDisconnected());
            QCOMPARE(goingClient->takePayloads(), QList<QByteArray>{event.toByteArray(false)});
            QCOMPARE(trafficCriticalLines(capture), QStringList());
        } else {
            QVERIFY(clientA->waitForDisconnected());
            QVERIFY(clientB->waitForDisconnected());
            QVERIFY(goingClient->waitForDisconnected());
            QCOMPARE(clientA->payloadCount(), 0);
            QCOMPARE(clientB->payloadCount(), 0);
            QCOMPARE(goingClient->payloadCount(), 0);
            QCOMPARE(trafficCriticalLines(capture),
                     QStringList{"critical The writes of a turn could not be stored; its answers leave as failures, its "
                                 "events are dropped and the 2 connections that were to receive them are closed, so "
                                 "that their clients resynchronise."});
        }
    }

    // What reaches clients by other roads (web answers, event sockets) is
    // let go with the turn it was handed over in: at once when nothing
    // waits, else behind the turns before, told whether the writes it
    // waited for were stored.
    void releasesWaitWithTheirTurn_data()
    {
        QTest::addColumn<bool>("isStored");
        QTest::newRow("stored") << true;
        QTest::newRow("lost") << false;
    }
    void releasesWaitWithTheirTurn()
    {
        QFETCH(bool, isStored);
        TcpConnectionOutbox *outbox = m_pool->outbox();
        QStringList released;
        const auto release = [&released](const QString &name) {
            return [&released, name](bool stored) { released.append(name + (stored ? "+" : "-")); };
        };
        outbox->afterStored(release("idle"));
        QCOMPARE(released, QStringList{"idle+"});

        outbox->onWriteTransactionOpened(1);
        outbox->afterStored(release("first"));
        QTest::qWait(50);
        outbox->onWriteTransactionOpened(2);
        outbox->afterStored(release("second"));
        QTest::qWait(50);
        QCOMPARE(released, QStringList{"idle+"});

        outbox->onWriteTransactionStored(1, true);
        QCOMPARE(released, (QStringList{"idle+", "first+"}));
        outbox->onWriteTransactionStored(2, isStored);
        QCOMPARE(released, (QStringList{"idle+", "first+", isStored ? "second+" : "second-"}));
    }

    // A turn's transaction reaches the disk after later turns ran: what they
    // sent waits behind it and for their own transaction, in order; a
    // connection that went meanwhile closes after its waiting frames. The
    // storage's flushing thread may let the turns of a stored transaction
    // go before the main thread hears of it: the same frames leave, each
    // once, and the releases run here once this thread hears; a lost
    // transaction, which that thread never passes, still fails its turn.
    void turnsWaitForTheirOwnTransaction_data()
    {
        QTest::addColumn<bool>("isSecondStored");
        QTest::addColumn<bool>("isFlushingThreadFirst");
        QTest::newRow("both stored") << true << false;
        QTest::newRow("second lost") << false << false;
        QTest::newRow("both stored, let go by the flushing thread") << true << true;
        QTest::newRow("second lost, first let go by the flushing thread") << false << true;
    }
    void turnsWaitForTheirOwnTransaction()
    {
        QFETCH(bool, isSecondStored);
        QFETCH(bool, isFlushingThreadFirst);
        TcpConnection *a = nullptr;
        TcpConnection *b = nullptr;
        TcpConnection *going = nullptr;
        const auto clientA = connectClient(&a);
        const auto clientB = connectClient(&b);
        const auto goingClient = connectClient(&going);
        QVERIFY(clientA && clientB && goingClient);
        const QByteArray first = TcpPingRequest(1, 1, 0).toByteArray(false);
        const QByteArray second = TcpPingRequest(2, 2, 0).toByteArray(false);
        const ServerErrorEvent event(QStringLiteral("room event"));
        TcpConnectionOutbox *outbox = m_pool->outbox();
        QStringList released;
        const auto release = [&released](const QString &name) {
            return [&released, name](bool stored) { released.append(name + (stored ? "+" : "-")); };
        };
        const std::function<void(qint64)> flushed = outbox->writeStoredHook();
        const auto flushEnds = [&](qint64 transaction) {
            if (isFlushingThreadFirst)
                std::thread([&flushed, transaction] { flushed(transaction); }).join();
        };

        outbox->onWriteTransactionOpened(1);
        a->sendToClient(TcpPingRequest(1, 1, 0));
        going->sendToClient(TcpPingRequest(1, 1, 0));
        outbox->afterStored(release("first"));
        QTest::qWait(50);
        outbox->onWriteTransactionOpened(2);
        a->sendToClient(TcpPingRequest(2, 2, 0));
        b->sendToClient(event);
        outbox->afterStored(release("second"));
        delete going;
        QTest::qWait(200);
        QCOMPARE(clientA->payloadCount() + clientB->payloadCount() + goingClient->payloadCount(), 0);

        flushEnds(1);
        if (isFlushingThreadFirst) {
            QVERIFY(clientA->waitForPayloads(1));
            QVERIFY(goingClient->waitForPayloads(1));
            QCOMPARE(released, QStringList());
        }
        outbox->onWriteTransactionStored(1, true);
        QCOMPARE(released, QStringList{"first+"});
        QVERIFY(clientA->waitForPayloads(1));
        QVERIFY(goingClient->waitForPayloads(1));
        QTest::qWait(200);
        QCOMPARE(clientA->takePayloads(), QList<QByteArray>{first});
        QCOMPARE(goingClient->takePayloads(), QList<QByteArray>{first});
        QCOMPARE(clientB->payloadCount(), 0);
        QVERIFY(goingClient->isConnected());

        LogCapture capture;
        if (isSecondStored)
            flushEnds(2);
        outbox->onWriteTransactionStored(2, isSecondStored);
        QCOMPARE(released, (QStringList{"first+", isSecondStored ? "second+" : "second-"}));
        QVERIFY(goingClient->waitForDisconnected());
        if (isSecondStored) {
            QVERIFY(clientA->waitForPayloads(1));
            QVERIFY(clientB->waitForPayloads(1));
            QTest::qWait(200);
            QCOMPARE(clientA->takePayloads(), QList<QByteArray>{second});
            QCOMPARE(clientB->takePayloads(), QList<QByteArray>{event.toByteArray(false)});
            QVERIFY(clientA->isConnected());
            QCOMPARE(trafficCriticalLines(capture), QStringList());
        } else {
            QVERIFY(clientA->waitForDisconnected());
            QVERIFY(clientB->waitForDisconnected());
            QCOMPARE(clientA->payloadCount() + clientB->payloadCount(), 0);
            QCOMPARE(trafficCriticalLines(capture).size(), 1);
        }
    }

    // The storage wrote before the outbox listened (the command line, the
    // cache's start): what is sent waits for those transactions as well,
    // and their reports never let a later turn go before its own
    // transaction is reported; a report heard twice changes nothing.
    void earlierTransactionsNeverLetATurnGoEarly_data()
    {
        QTest::addColumn<bool>("isLaterStored");
        QTest::newRow("later stored") << true;
        QTest::newRow("later lost") << false;
    }
    void earlierTransactionsNeverLetATurnGoEarly()
    {
        QFETCH(bool, isLaterStored);
        TcpConnection *a = nullptr;
        const auto clientA = connectClient(&a);
        QVERIFY(clientA);
        const QByteArray first = TcpPingRequest(1, 1, 0).toByteArray(false);
        const QByteArray second = TcpPingRequest(2, 2, 0).toByteArray(false);

        TcpConnectionOutbox *outbox = m_pool->outbox();
        outbox->followWriteTransactions(2, 1);
        a->sendToClient(TcpPingRequest(1, 1, 0));
        QTest::qWait(200);
        QCOMPARE(clientA->payloadCount(), 0);
        outbox->onWriteTransactionStored(2, true);
        QVERIFY(clientA->waitForPayloads(1));
        QCOMPARE(clientA->takePayloads(), QList<QByteArray>{first});

        outbox->onWriteTransactionOpened(3);
        a->sendToClient(TcpPingRequest(2, 2, 0));
        outbox->onWriteTransactionStored(2, true);
        QTest::qWait(200);
        QCOMPARE(clientA->payloadCount(), 0);

        LogCapture capture;
        outbox->onWriteTransactionStored(3, isLaterStored);
        if (isLaterStored) {
            QVERIFY(clientA->waitForPayloads(1));
            QCOMPARE(clientA->takePayloads(), QList<QByteArray>{second});
            QCOMPARE(trafficCriticalLines(capture), QStringList());
        } else {
            QVERIFY(clientA->waitForDisconnected());
            QCOMPARE(clientA->payloadCount(), 0);
            QCOMPARE(trafficCriticalLines(capture).size(), 1);
        }
    }

    // Once a transaction is reported lost, a turn that wrote nothing since
    // may tell of what it wrote (a read of it, a change found made already,
    // so answered without a write): its answers leave as failures, its
    // connections close, and what waits by other roads hears of the loss.
    // The next stored transaction lets turns go as before, and so does a
    // loss whose writes were taken back, unless an earlier lost one's may
    // still be read.
    void turnsAfterALostTransactionWaitForANewOne_data()
    {
        QTest::addColumn<bool>("isEarlierLost");
        QTest::addColumn<bool>("isRolledBack");
        QTest::addColumn<bool>("isWrittenSince");
        QTest::addColumn<bool>("isLost");
        QTest::newRow("nothing written since") << false << false << false << true;
        QTest::newRow("a write stored since") << false << false << true << false;
        QTest::newRow("taken back") << false << true << false << false;
        QTest::newRow("taken back after a lost one") << true << true << false << true;
    }
    void turnsAfterALostTransactionWaitForANewOne()
    {
        QFETCH(bool, isEarlierLost);
        QFETCH(bool, isRolledBack);
        QFETCH(bool, isWrittenSince);
        QFETCH(bool, isLost);
        TcpConnection *writer = nullptr;
        TcpConnection *reader = nullptr;
        const auto writerClient = connectClient(&writer);
        const auto readerClient = connectClient(&reader);
        QVERIFY(writerClient && readerClient);
        TcpConnectionOutbox *outbox = m_pool->outbox();
        qint64 transaction = 1;
        if (isEarlierLost) {
            TcpConnection *earlier = nullptr;
            const auto earlierClient = connectClient(&earlier);
            QVERIFY(earlierClient);
            outbox->onWriteTransactionOpened(transaction);
            earlier->sendToClient(HandshakeResponse(2, ResponseError()));
            QTest::qWait(50);
            outbox->onWriteTransactionStored(transaction++, false);
            QVERIFY(earlierClient->waitForDisconnected());
        }
        outbox->onWriteTransactionOpened(transaction);
        writer->sendToClient(HandshakeResponse(3, ResponseError()));
        QTest::qWait(50);
        if (isRolledBack)
            outbox->onWriteTransactionRolledBack(transaction);
        outbox->onWriteTransactionStored(transaction, false);
        QVERIFY(writerClient->waitForDisconnected());
        QVERIFY(readerClient->isConnected());

        QStringList released;
        if (isWrittenSince)
            outbox->onWriteTransactionOpened(++transaction);
        reader->sendToClient(HandshakeResponse(4, ResponseError()));
        outbox->afterStored([&released](bool stored) { released.append(stored ? "+" : "-"); });
        QTest::qWait(50);
        if (isWrittenSince) {
            QCOMPARE(released, QStringList());
            QCOMPARE(readerClient->payloadCount(), 0);
            outbox->onWriteTransactionStored(transaction, true);
        }
        if (isLost) {
            QCOMPARE(released, QStringList{"-"});
            QVERIFY(readerClient->waitForDisconnected());
            const QList<QByteArray> payloads = readerClient->takePayloads();
            QCOMPARE(payloads.size(), 1);
            const std::shared_ptr<NetworkMessage> answer(NetworkMessage::createFromByteArray(payloads.first()));
            const auto failure = std::dynamic_pointer_cast<HandshakeResponse>(answer);
            QVERIFY(failure);
            QCOMPARE(failure->error().errorCode(), ResponseErrorCode::ServerError);
        } else {
            QCOMPARE(released, QStringList{"+"});
            QVERIFY(readerClient->waitForPayloads(1));
            QCOMPARE(readerClient->takePayloads(),
                     QList<QByteArray>{HandshakeResponse(4, ResponseError()).toByteArray(false)});
            QVERIFY(readerClient->isConnected());
        }
        // A release asked for while nothing waits is told the same.
        outbox->afterStored([&released](bool stored) { released.append(stored ? "+" : "-"); });
        QCOMPARE(released.last(), isLost ? "-" : "+");
    }

    // A ping's answer waits for no write: it leaves ahead of the events held
    // for a flush, and only behind the answers its own connection was sent
    // before, in an earlier turn or in its own. The earlier turn waits for
    // the transaction 1, the ping's own turn for 2.
    void pingAnswersWaitOnlyForTheirConnectionsAnswers_data()
    {
        QTest::addColumn<QStringList>("earlierTurn");
        QTest::addColumn<QStringList>("pingTurn");
        QTest::addColumn<QStringList>("atOnce");
        QTest::addColumn<QStringList>("afterFirst");
        QTest::addColumn<QStringList>("afterSecond");
        const QStringList none;
        const QStringList pong{QStringLiteral("pong")};
        const QStringList event{QStringLiteral("event")};
        const QStringList answer{QStringLiteral("answer")};
        const QStringList answerPong{QStringLiteral("answer"), QStringLiteral("pong")};
        QTest::newRow("nothing held") << none << none << pong << none << none;
        QTest::newRow("event of an earlier turn") << event << none << pong << event << none;
        QTest::newRow("event of its turn") << none << event << pong << none << event;
        QTest::newRow("answer of an earlier turn") << answer << none << none << answerPong << none;
        QTest::newRow("answer of its turn") << none << answer << none << none << answerPong;
        QTest::newRow("error event in place of an answer")
            << QStringList{QStringLiteral("error")} << none << none
            << QStringList{QStringLiteral("error"), QStringLiteral("pong")} << none;
        QTest::newRow("earlier answer, event of its turn") << answer << event << none << answerPong << event;
        QTest::newRow("earlier event, answer of its turn") << event << answer << none << event << answerPong;
    }
    void pingAnswersWaitOnlyForTheirConnectionsAnswers()
    {
        QFETCH(QStringList, earlierTurn);
        QFETCH(QStringList, pingTurn);
        QFETCH(QStringList, atOnce);
        QFETCH(QStringList, afterFirst);
        QFETCH(QStringList, afterSecond);
        TcpConnection *connection = nullptr;
        const auto client = connectClient(&connection);
        QVERIFY(client);
        const QHash<QString, QByteArray> payloads{
            {QStringLiteral("event"), UdpCryptKeyChangedEvent("key").toByteArray(false)},
            {QStringLiteral("answer"), HandshakeResponse(3, ResponseError()).toByteArray(false)},
            {QStringLiteral("error"), ServerErrorEvent(QStringLiteral("request failed")).toByteArray(false)},
            {QStringLiteral("pong"), TcpPingResponse(7, 1000, 2000).toByteArray(false)}};
        const auto send = [connection](const QString &name) {
            if (name == QLatin1String("event"))
                connection->sendToClient(UdpCryptKeyChangedEvent("key"));
            else if (name == QLatin1String("answer"))
                connection->sendToClient(HandshakeResponse(3, ResponseError()));
            else
                connection->sendToClient(ServerErrorEvent(QStringLiteral("request failed")));
        };
        const auto expect = [&](const QStringList &names) {
            QList<QByteArray> expected;
            for (const QString &name : names)
                expected.append(payloads.value(name));
            if (!expected.isEmpty())
                QVERIFY(client->waitForPayloads(expected.size()));
            else
                QTest::qWait(200);
            QCOMPARE(client->takePayloads(), expected);
        };

        TcpConnectionOutbox *outbox = m_pool->outbox();
        outbox->onWriteTransactionOpened(1);
        for (const QString &name : std::as_const(earlierTurn))
            send(name);
        // Ends the turn.
        QTest::qWait(50);
        outbox->onWriteTransactionOpened(2);
        for (const QString &name : std::as_const(pingTurn))
            send(name);
        connection->sendToClient(TcpPingResponse(7, 1000, 2000));
        expect(atOnce);
        if (QTest::currentTestFailed())
            return;
        outbox->onWriteTransactionStored(1, true);
        expect(afterFirst);
        if (QTest::currentTestFailed())
            return;
        outbox->onWriteTransactionStored(2, true);
        expect(afterSecond);
    }

    // The hook tells the flushing thread whether a release waits for what
    // it stored: only then must the report come here at once, else the
    // main thread need not be woken for it. A release asked for once the
    // hook saw its transaction stored runs at once, before any report.
    void hookAsksForTheReportOnlyWhileAReleaseWaits_data()
    {
        QTest::addColumn<bool>("isReleaseFirst");
        QTest::newRow("release waits for the flush") << true;
        QTest::newRow("release after the flush") << false;
    }
    void hookAsksForTheReportOnlyWhileAReleaseWaits()
    {
        QFETCH(bool, isReleaseFirst);
        TcpConnection *a = nullptr;
        const auto clientA = connectClient(&a);
        QVERIFY(clientA);
        TcpConnectionOutbox *outbox = m_pool->outbox();
        const std::function<bool(qint64)> flushed = outbox->writeStoredHook();
        const auto flushEnds = [&flushed](qint64 transaction) {
            bool isAwaited = false;
            std::thread([&] { isAwaited = flushed(transaction); }).join();
            return isAwaited;
        };
        QStringList released;
        const auto release = [&released](bool isStored) { released.append(isStored ? "+" : "-"); };

        outbox->onWriteTransactionOpened(1);
        a->sendToClient(TcpPingRequest(1, 1, 0));
        if (isReleaseFirst)
            outbox->afterStored(release);
        QTest::qWait(50);
        QCOMPARE(flushEnds(1), isReleaseFirst);
        QVERIFY(clientA->waitForPayloads(1));
        if (isReleaseFirst) {
            QCOMPARE(released, QStringList());
            outbox->onWriteTransactionStored(1, true);
        } else {
            outbox->afterStored(release);
        }
        QCOMPARE(released, QStringList{"+"});

        // Once the release ran, nothing waits: frames alone need no report.
        outbox->onWriteTransactionOpened(2);
        a->sendToClient(TcpPingRequest(2, 2, 0));
        QTest::qWait(50);
        QVERIFY(!flushEnds(2));
        QVERIFY(clientA->waitForPayloads(2));
        QCOMPARE(released, QStringList{"+"});
    }

    // Turns handed over by the flushing thread and by the main thread's
    // reports at the same time reach a connection in their order, each once.
    void handOversFromBothThreadsKeepTheOrder()
    {
        TcpConnection *a = nullptr;
        const auto clientA = connectClient(&a);
        QVERIFY(clientA);
        constexpr int Turns = 120;
        TcpConnectionOutbox *outbox = m_pool->outbox();
        const std::function<void(qint64)> flushed = outbox->writeStoredHook();
        std::atomic<qint64> onDisk = 0;
        std::thread flusher([&] {
            for (qint64 last = 0; last < Turns;) {
                const qint64 now = onDisk.load();
                if (now > last)
                    flushed(last = now);
                else
                    std::this_thread::yield();
            }
        });

        QList<QByteArray> expected;
        for (int turn = 1; turn <= Turns; ++turn) {
            outbox->onWriteTransactionOpened(turn);
            a->sendToClient(TcpPingRequest(turn, turn, 0));
            expected.append(TcpPingRequest(turn, turn, 0).toByteArray(false));
            // The turn ends; its transaction reaches the disk a turn later,
            // and the main thread's reports trail behind.
            QTest::qWait(1);
            onDisk.store(turn - 1);
            if (turn % 3 == 0)
                outbox->onWriteTransactionStored(turn - 2, true);
        }
        onDisk.store(Turns);
        flusher.join();
        outbox->onWriteTransactionStored(Turns, true);

        QVERIFY(clientA->waitForPayloads(Turns));
        QTest::qWait(200);
        QCOMPARE(clientA->takePayloads(), expected);
    }

    // The pool goes with connections in the middle of traffic: their
    // workers and sockets end in their own threads, and the clients see
    // the connections close.
    void poolDeletedWithLiveConnections()
    {
        std::vector<std::unique_ptr<TlsTestClient>> clients;
        QList<TcpConnection *> connections;
        for (int i = 0; i < 6; ++i) {
            TcpConnection *connection = nullptr;
            clients.push_back(connectClient(&connection, i % 2 == 0));
            QVERIFY(clients.back());
            connections.append(connection);
        }
        for (int round = 0; round < 20; ++round) {
            TcpConnectionList(connections.cbegin(), connections.cend())
                .sendToClient(ServerErrorEvent(QString(500 + round, QLatin1Char('z'))));
            for (const auto &client : clients)
                client->sendPayload(pingPayload(round));
        }
        m_pool.reset();
        for (const auto &client : clients)
            QVERIFY(client->waitForDisconnected());
    }
};

QTEST_GUILESS_MAIN(TcpConnectionTrafficTest)
#include "TcpConnectionTrafficTest.moc"
