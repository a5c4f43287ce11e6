/*
 * Checks a TCP listener that decides from the first bytes of a connection what the peer speaks,
 * and hands the socket on by signal as an HTTP or a data frame connection. A TLS hello leads to a
 * handshake first, after which the decrypted bytes are examined in the same way. A typical test
 * connects a client, waits while events are processed, takes the socket from a signal spy and
 * talks through it. Refusals are checked from both ends, by the connection closing at the client
 * and by the exact log line. Other tests cover blocked peers, read limits, handshake threads and
 * destruction of the listener in the middle of its work.
 */
#include "TcpListener.h"

#include "DataFrame.h"
#include "TcpSocketProtocolResolver.h"
#include "MessageLog.h"
#include "SslCertificateFactory.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Lets a test hand the listener a descriptor it accepted itself.
class DescriptorListener : public TcpListener
{
public:
    using TcpListener::TcpListener;
    using TcpListener::incomingConnection;
};

} // namespace

// Real peers on the loopback interface: openssl s_client and curl run as
// child processes while the listener serves them from this thread's event
// loop; raw and TLS sockets of Qt play the rest.
class TcpListenerTest : public QObject
{
    Q_OBJECT

    static constexpr int Wait = 20000;

    QTemporaryDir m_dir;
    // Loaded once in initTestCase and passed to the listeners, so that test has to succeed before
    // the others can use TLS.
    SslCertificate m_certificate;

    // Port 0 lets the system pick a free port, which tests read back with serverPort(). Without a
    // certificate both the certificate and the key are null.
    std::unique_ptr<TcpListener> listen(bool withCertificate = true, const QString &host = "127.0.0.1")
    {
        auto listener = std::make_unique<TcpListener>(
            HostPort(host, 0), withCertificate ? m_certificate.certificate() : QSslCertificate(),
            withCertificate ? m_certificate.privateKey() : QSslKey());
        return listener;
    }

    static QString url(const QString &scheme, const TcpListener &listener)
    {
        return QString("%1://127.0.0.1:%2/hello?x=1").arg(scheme).arg(listener.serverPort());
    }

    // The server's certificate is self-signed, hence --insecure, and --noproxy keeps proxy
    // settings of the environment from diverting the request. HTTP/1.1 is forced because the tests
    // compare the request line.
    static std::unique_ptr<QProcess> startCurl(const QString &url)
    {
        auto curl = std::make_unique<QProcess>();
        curl->start("curl", {"--silent", "--show-error", "--insecure", "--noproxy", "*", "--http1.1", "--max-time",
                             "30", url});
        return curl;
    }

    // The handed-on socket, owned by the test from here.
    static std::unique_ptr<QTcpSocket> takeSocket(QSignalSpy &spy)
    {
        // The signal may have arrived before this call. QSignalSpy::wait() only reports a new
        // emission, so waiting without looking first could time out with a socket already there.
        if (spy.isEmpty() && !spy.wait(Wait))
            return nullptr;
        return std::unique_ptr<QTcpSocket>(spy.takeFirst().at(0).value<QTcpSocket *>());
    }

    // The condition sees all bytes gathered so far, not only the latest part. At the deadline the
    // incomplete data is returned, so a timeout shows up in the caller's comparison.
    static QByteArray readUntil(QTcpSocket *socket, const std::function<bool(const QByteArray &)> &complete)
    {
        QByteArray received;
        QDeadlineTimer deadline(Wait);
        while (!complete(received) && !deadline.hasExpired()) {
            if (socket->bytesAvailable() == 0 && !QTest::qWaitFor([socket] { return socket->bytesAvailable() > 0; },
                                                                  int(deadline.remainingTime())))
                break;
            received += socket->readAll();
        }
        return received;
    }

    // A socket that never began to connect is unconnected too and would pass at once, so callers
    // start the connection before they wait for its end.
    static bool waitForClose(QTcpSocket &client)
    {
        return QTest::qWaitFor([&client] { return client.state() == QAbstractSocket::UnconnectedState; }, Wait);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // QSignalSpy stores signal arguments as QVariant, which needs the pointer type to be
        // registered.
        qRegisterMetaType<QTcpSocket *>();
        const QString key = m_dir.filePath("server.key");
        const QString certificate = m_dir.filePath("server.crt");
        const ToolRun run = ToolRun::run(
            "openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                        "-keyout", key, "-out", certificate, "-days", "2", "-subj", "/CN=localhost"});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QList<QString> errors;
        m_certificate = SslCertificateFactory::createFromFile(certificate, key, {}, &errors);
        QVERIFY2(!m_certificate.isNull(), qPrintable(errors.join('\n')));
    }

    void dataFrameInsideTls()
    {
        std::unique_ptr<TcpListener> listener = listen();
        QVERIFY(listener->isListening());
        QSignalSpy frames(listener.get(), &TcpListener::newDataFrameConnection);
        QSignalSpy http(listener.get(), &TcpListener::newHttpConnection);

        QProcess client;
        // With -quiet the standard output holds only what the server sent, so it can be compared
        // with the reply as a whole. -nocommands keeps s_client from reading its input as
        // commands.
        client.start("openssl", {"s_client", "-connect", QString("127.0.0.1:%1").arg(listener->serverPort()),
                                 "-quiet", "-nocommands"});
        const QByteArray request = DataFrame("ping from s_client").toByteArray();
        client.write(request);

        std::unique_ptr<QTcpSocket> socket = takeSocket(frames);
        QVERIFY(socket);
        // With a parent left, the socket would be deleted by that parent and by the test's
        // pointer.
        QVERIFY(socket->parent() == nullptr);
        auto *sslSocket = qobject_cast<QSslSocket *>(socket.get());
        QVERIFY(sslSocket && sslSocket->isEncrypted());
        // Detection only peeked: the receiver reads the frame from its first byte.
        QCOMPARE(readUntil(socket.get(), [&](const QByteArray &bytes) { return bytes.size() >= request.size(); }),
                 request);

        const QByteArray reply = DataFrame("pong from the server").toByteArray();
        socket->write(reply);
        QVERIFY(QTest::qWaitFor([&] { return client.bytesAvailable() >= reply.size(); }, Wait));
        QCOMPARE(client.readAllStandardOutput(), reply);
        // Deleting the socket closes the connection, which is what ends s_client: -quiet makes it
        // ignore the end of its own input.
        socket.reset();
        client.closeWriteChannel();
        QVERIFY(client.waitForFinished(Wait));
        QCOMPARE(http.count(), 0);
    }

    void httpWithAndWithoutTls_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("encrypted");
        QTest::newRow("https") << "https" << true;
        QTest::newRow("http") << "http" << false;
    }

    void httpWithAndWithoutTls()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, encrypted);
        std::unique_ptr<TcpListener> listener = listen();
        QSignalSpy http(listener.get(), &TcpListener::newHttpConnection);
        QSignalSpy frames(listener.get(), &TcpListener::newDataFrameConnection);

        std::unique_ptr<QProcess> curl = startCurl(url(scheme, *listener));
        std::unique_ptr<QTcpSocket> socket = takeSocket(http);
        QVERIFY(socket);
        // The socket is a QSslSocket for plain HTTP as well, so the type says nothing about
        // encryption and isEncrypted() has to be asked.
        QCOMPARE(qobject_cast<QSslSocket *>(socket.get())->isEncrypted(), encrypted);
        const QByteArray request =
            readUntil(socket.get(), [](const QByteArray &bytes) { return bytes.contains("\r\n\r\n"); });
        QVERIFY2(request.startsWith("GET /hello?x=1 HTTP/1.1\r\n"), request.constData());

        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nhello\n");
        // Pending data is still sent before the connection closes, so the response just written is
        // not lost.
        socket->disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return curl->state() == QProcess::NotRunning; }, Wait));
        QCOMPARE(curl->readAllStandardError(), QByteArray());
        QCOMPARE(curl->exitCode(), 0);
        QCOMPARE(curl->readAllStandardOutput(), QByteArray("hello\n"));
        QCOMPARE(frames.count(), 0);
    }

    void plainFirstBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty: handed on as HTTP

        QTest::newRow("GET request") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n\r\n") << "";
        // No space is needed after the method word: "GET" followed by any bytes is handed on as
        // HTTP, and judging the rest is left to the receiver.
        QTest::newRow("GET and anything") << QByteArray("GETX\x01\x02\x03\x04", 8) << "";
        QTest::newRow("last method word") << QByteArray("PATCH /x HTTP/1.1\r\n") << "";
        QTest::newRow("lower-case method") << QByteArray("get / HTTP/1.1\r\n") << "Unknown protocol on  \"127.0.0.1\"";
        QTest::newRow("data frame without TLS")
            << DataFrame("hello").toByteArray()
            << "DataFrame protocol on non-encrypted socket is not supported  \"127.0.0.1\"";
        QTest::newRow("signature one byte off") << QByteArray("DIDERAZ;xxxxxxxx")
                                                << "Unknown protocol on  \"127.0.0.1\"";
        // The length is given because the data begins with a zero byte; without it the array would
        // be empty.
        QTest::newRow("garbage") << QByteArray("\x00\xff\x13\x37garbage", 11) << "Unknown protocol on  \"127.0.0.1\"";
    }

    void plainFirstBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        std::unique_ptr<TcpListener> listener = listen();
        QSignalSpy http(listener.get(), &TcpListener::newHttpConnection);
        QSignalSpy frames(listener.get(), &TcpListener::newDataFrameConnection);
        MessageLog log;

        QTcpSocket client;
        client.connectToHost("127.0.0.1", listener->serverPort());
        QVERIFY(client.waitForConnected(Wait));
        // In two writes, so the listener sees too few bytes first.
        client.write(bytes.left(3));
        // Pushes the first three bytes out to the system. Otherwise both writes could be joined in
        // the client's buffer and arrive together.
        QVERIFY(client.waitForBytesWritten(Wait));
        // Processing events here gives the listener the chance to look at the three bytes alone
        // before the rest follows.
        QTest::qWait(20);
        client.write(bytes.mid(3));

        if (refusal.isEmpty()) {
            std::unique_ptr<QTcpSocket> socket = takeSocket(http);
            QVERIFY(socket);
            // Getting all bytes back shows that the detection removed none of them, neither on the
            // early look nor on the final one.
            QCOMPARE(readUntil(socket.get(), [&](const QByteArray &got) { return got.size() >= bytes.size(); }),
                     bytes);
            QVERIFY(log.texts(QtCriticalMsg).isEmpty());
        } else {
            QVERIFY(waitForClose(client));
            // The whole list is compared, so a refusal must be logged exactly once and without
            // other critical lines.
            QCOMPARE(log.texts(QtCriticalMsg), QStringList{refusal});
            QCOMPARE(http.count(), 0);
        }
        QCOMPARE(frames.count(), 0);
    }

    void tooFewBytesInTime()
    {
        std::unique_ptr<TcpListener> listener = listen();
        // Set before the client connects, so that the new connection is already subject to the
        // short timeout.
        listener->setProtocolTimeout(200);
        QSignalSpy http(listener.get(), &TcpListener::newHttpConnection);
        MessageLog log;

        QTcpSocket client;
        client.connectToHost("127.0.0.1", listener->serverPort());
        QVERIFY(client.waitForConnected(Wait));
        client.write("GET / H"); // 7 bytes
        // The bytes already start with "GET", yet they are too few for a decision. The connection
        // must end by the timeout, without a signal and without a warning.
        QVERIFY(waitForClose(client));
        QCOMPARE(http.count(), 0);
        QVERIFY(log.texts(QtCriticalMsg).isEmpty());
        QVERIFY(log.texts(QtWarningMsg).isEmpty());
    }

    void clientSendingAheadWaitsInItsWindow_data()
    {
        QTest::addColumn<bool>("isEncrypted");
        QTest::newRow("plain") << false;
        QTest::newRow("tls") << true;
    }

    // Megabytes of pipelined requests sent with the first bytes: the socket
    // handed on holds a bounded part of them (a TLS socket one decrypted
    // read more), the rest waits with the peer.
    void clientSendingAheadWaitsInItsWindow()
    {
        QFETCH(bool, isEncrypted);
        std::unique_ptr<TcpListener> listener = listen();
        QSignalSpy http(listener.get(), &TcpListener::newHttpConnection);

        QSslSocket client;
        // The certificate is self-signed, so with peer verification on, the client would give up
        // the handshake.
        client.setPeerVerifyMode(QSslSocket::VerifyNone);
        QByteArray requests;
        // Whole requests are added until 8 MiB are passed, far more than the read buffer and meant
        // to outlast what the system's own buffers take.
        while (requests.size() < 8 * 1024 * 1024)
            requests += "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n\r\n";
        if (isEncrypted) {
            // Over TLS the requests are written only once encryption is up, so they follow the
            // handshake in one go.
            connect(&client, &QSslSocket::encrypted, &client, [&] { client.write(requests); });
            client.connectToHostEncrypted("127.0.0.1", listener->serverPort());
        } else {
            client.connectToHost("127.0.0.1", listener->serverPort());
            QVERIFY(client.waitForConnected(Wait));
            client.write(requests);
        }
        std::unique_ptr<QTcpSocket> socket = takeSocket(http);
        QVERIFY(socket);
        // Waiting for a full buffer first makes the upper limit below meaningful, since a socket
        // that had barely begun to read would pass it too.
        QVERIFY(QTest::qWaitFor([&] { return socket->bytesAvailable() >= TcpListener::ReadBufferSize; }, Wait));
        // Unbounded, the socket would take all the peer has sent by now.
        QTest::qWait(100);
        // The limit is twice the buffer size for both rows, which leaves room for the additional
        // decrypted read of a TLS socket.
        QVERIFY2(socket->bytesAvailable() <= 2 * TcpListener::ReadBufferSize,
                 qPrintable(QString::number(socket->bytesAvailable())));
        // Something must still be waiting at the client. Plain data waits in bytesToWrite(), data
        // already encrypted in encryptedBytesToWrite(), so the sum covers both rows.
        QVERIFY(client.bytesToWrite() + client.encryptedBytesToWrite() > 0);
        QCOMPARE(socket->read(4), QByteArray("GET "));
    }

    // More clients than handshake threads at once: each arrives encrypted,
    // living in the listener's thread, with its own first frame.
    void concurrentHandshakesComeBackToTheListenerThread()
    {
        std::unique_ptr<TcpListener> listener = listen();
        QSignalSpy frames(listener.get(), &TcpListener::newDataFrameConnection);
        // Even if every handshake thread took two clients, one would be left over, so some
        // handshakes have to wait for a thread.
        constexpr int Clients = 2 * TcpListener::HandshakeThreads + 1;
        std::vector<std::unique_ptr<QSslSocket>> clients;
        QStringList sent;
        for (int i = 0; i < Clients; ++i) {
            auto client = std::make_unique<QSslSocket>();
            client->setPeerVerifyMode(QSslSocket::VerifyNone);
            client->connectToHostEncrypted("127.0.0.1", listener->serverPort());
            sent.append(QStringLiteral("client %1").arg(i));
            // QSslSocket keeps data written before the handshake is finished and sends it
            // encrypted afterwards, so no waiting is needed here.
            client->write(DataFrame(sent.last().toUtf8()).toByteArray());
            clients.push_back(std::move(client));
        }
        QVERIFY(QTest::qWaitFor([&] { return frames.count() == Clients; }, Wait));
        QStringList received;
        for (int i = 0; i < Clients; ++i) {
            std::unique_ptr<QTcpSocket> socket = takeSocket(frames);
            QVERIFY(socket);
            QCOMPARE(socket->thread(), QThread::currentThread());
            QVERIFY(socket->parent() == nullptr);
            QVERIFY(qobject_cast<QSslSocket *>(socket.get())->isEncrypted());
            // The expected size comes from "client 0" and fits the other frames only while the
            // client numbers have one digit. With more than ten clients, a frame could be taken as
            // complete too early.
            const QByteArray frame = readUntil(socket.get(), [](const QByteArray &bytes) {
                return bytes.size() >= DataFrame("client 0").toByteArray().size();
            });
            // Cuts off what the frame puts before its payload by searching for the first word of
            // the text.
            received.append(QString::fromUtf8(frame.mid(frame.indexOf("client"))));
        }
        // Handshakes in several threads finish in any order, so both lists are sorted before they
        // are compared.
        received.sort();
        sent.sort();
        QCOMPARE(received, sent);
    }

    // A listener that goes while handshakes are under way closes their
    // sockets (the sanitizers see no leak).
    void listenerGoesDuringHandshakes()
    {
        std::unique_ptr<TcpListener> listener = listen();
        std::vector<std::unique_ptr<QSslSocket>> clients;
        // Twice as many clients as threads, so that some connections can still be waiting for a
        // thread when the listener goes.
        for (int i = 0; i < 2 * TcpListener::HandshakeThreads; ++i) {
            auto client = std::make_unique<QSslSocket>();
            client->setPeerVerifyMode(QSslSocket::VerifyNone);
            client->connectToHostEncrypted("127.0.0.1", listener->serverPort());
            clients.push_back(std::move(client));
        }
        // Until the first client's hello reached a handshake thread.
        QVERIFY(QTest::qWaitFor([&] { return clients.front()->bytesAvailable() > 0 || clients.front()->isEncrypted(); },
                                Wait));
        listener.reset();
        // Every client must see its connection end, however far its own handshake had come.
        for (const std::unique_ptr<QSslSocket> &client : clients)
            QVERIFY(waitForClose(*client));
    }

    // Whether a handshake thread of a listener runs in this process.
    static bool handshakeThreadRuns()
    {
        // Linux lists each thread of the process as a folder here, with the thread's name in its
        // "comm" file.
        const QDir tasks("/proc/self/task");
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile name(tasks.filePath(task + "/comm"));
            // The name ends with a line break, hence the trimming. A thread that ends between the
            // listing and this open is passed over, because its file can no longer be opened.
            if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "TlsHandshake")
                return true;
        }
        return false;
    }

    // A socket encrypted while the listener's thread is busy waits for that
    // thread's next turn; a listener that goes first closes it, though the
    // thread never turns again (a stop after the event loop ended).
    void listenerGoesBeforeTakingAnEncryptedSocket()
    {
        std::unique_ptr<TcpListener> listener = listen();
        // An earlier test's threads have ended their work, but the system
        // may take a moment more to remove them.
        QVERIFY(QTest::qWaitFor([] { return !handshakeThreadRuns(); }, Wait));
        // Only isDone is read while the client thread still runs, so it is atomic. The other two
        // are read after join(), which makes their values visible here.
        std::atomic<bool> isDone = false;
        bool isEncrypted = false;
        bool isClosed = false;
        // The client needs a thread of its own with blocking waits, because this thread is going
        // to stop processing events. The port is copied before the thread starts, so the client
        // never touches the listener.
        std::thread client([port = listener->serverPort(), &isDone, &isEncrypted, &isClosed] {
            QSslSocket socket;
            socket.setPeerVerifyMode(QSslSocket::VerifyNone);
            socket.connectToHostEncrypted("127.0.0.1", port);
            isEncrypted = socket.waitForEncrypted(Wait);
            // Reported before the wait for the close, because that close only comes once the main
            // thread sees this flag and deletes the listener.
            isDone = true;
            // waitForDisconnected() returns false when the socket is already unconnected, so the
            // state is checked as well.
            isClosed = isEncrypted
                       && (socket.waitForDisconnected(Wait) || socket.state() == QAbstractSocket::UnconnectedState);
        });
        // This thread turns until the client's hello went to a handshake
        // thread, then no more.
        QVERIFY(QTest::qWaitFor(handshakeThreadRuns, Wait));
        // qSleep() processes no events, unlike qWait(). With qWait() the listener would take the
        // encrypted socket and the case under test would not arise.
        const QDeadlineTimer deadline(Wait);
        while (!isDone && !deadline.hasExpired())
            QTest::qSleep(10);
        // The client can finish its side of the handshake before the server does, so the handshake
        // thread gets a moment more to complete its part.
        QTest::qSleep(200);
        // The listener has to go before the join, since the client thread is waiting for this
        // close and would otherwise run into its timeout.
        listener.reset();
        client.join();
        QVERIFY(isEncrypted);
        QVERIFY(isClosed);
    }

    void tlsInsideTls()
    {
        std::unique_ptr<TcpListener> listener = listen();
        MessageLog log;

        QSslSocket client;
        client.setPeerVerifyMode(QSslSocket::VerifyNone);
        client.connectToHostEncrypted("127.0.0.1", listener->serverPort());
        QVERIFY(QTest::qWaitFor([&] { return client.isEncrypted(); }, Wait));
        // Shaped like the start of a TLS record: type 0x16 for a handshake, a version, a length,
        // then 0x01 for a client hello. The explicit length keeps the zero bytes in the array.
        client.write(QByteArray("\x16\x03\x01\x02\x00\x01\x00\x00", 8));
        QVERIFY(waitForClose(client));
        QVERIFY(log.texts(QtCriticalMsg)
                    .contains("Trying to initiate SSL-Handshake on already encrypted socket, aborting connection..."));
    }

    void withoutCertificate()
    {
        std::unique_ptr<TcpListener> listener = listen(false);
        QSignalSpy http(listener.get(), &TcpListener::newHttpConnection);
        MessageLog log;

        // A TLS hello, and any 8 bytes that look like one, are refused.
        QTcpSocket lookalike;
        lookalike.connectToHost("127.0.0.1", listener->serverPort());
        QVERIFY(lookalike.waitForConnected(Wait));
        // Only the first and the sixth byte, 0x16 and 0x01, agree with a real hello. The others
        // are arbitrary, so these two are enough to be taken for TLS.
        lookalike.write(QByteArray("\x16\xaa\xbb\xcc\xdd\x01\xee\xff", 8));
        QVERIFY(waitForClose(lookalike));
        std::unique_ptr<QProcess> tls = startCurl(url("https", *listener));
        QVERIFY(QTest::qWaitFor([&] { return tls->state() == QProcess::NotRunning; }, Wait));
        QVERIFY(tls->exitCode() != 0);
        // Two equal lines are expected, one for the lookalike and one for curl's real hello.
        QCOMPARE(log.texts(QtCriticalMsg),
                 QStringList(2, "Failed to initiate SSL-Handshake, m_certificate or/and m_privateKey are NULLs"));

        // Plain HTTP still reaches the HTTP side.
        std::unique_ptr<QProcess> plain = startCurl(url("http", *listener));
        std::unique_ptr<QTcpSocket> socket = takeSocket(http);
        QVERIFY(socket);
        // A 204 response has no body, so curl can finish successfully without a content length.
        socket->write("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return plain->state() == QProcess::NotRunning; }, Wait));
        QCOMPARE(plain->exitCode(), 0);
    }

    void blockedPeers_data()
    {
        QTest::addColumn<QString>("listenHost");
        QTest::addColumn<QString>("peerHost");
        QTest::addColumn<QList<quint32>>("blocked");
        QTest::addColumn<QString>("line"); // empty: let through

        // The matching address is the second entry, so the search has to go past the first:
        // 0x7f000001 is 127.0.0.1.
        QTest::newRow("IPv4 peer in the list")
            << "127.0.0.1" << "127.0.0.1" << QList<quint32>{0x01020304, 0x7f000001} << "Blocked: \"127.0.0.1\"";
        QTest::newRow("IPv4 peer not in the list") << "127.0.0.1" << "127.0.0.1" << QList<quint32>{0x7f000002} << "";
        // The empty list is not used in this row. blockedPeers() skips the setter for it, so the
        // listener keeps the list it was created with.
        QTest::newRow("built-in list") << "127.0.0.1" << "127.0.0.1" << QList<quint32>() << "";
        // A peer without an IPv4 form is looked up as address 0, so a list holding 0 blocks it,
        // and the log shows 0.0.0.0.
        QTest::newRow("IPv6 peer as address 0") << "::1" << "::1" << QList<quint32>{0} << "Blocked: \"0.0.0.0\"";
        // The last four bytes of ::1 would read as 0x00000001. The row makes sure that such a
        // value does not block an IPv6 peer.
        QTest::newRow("IPv6 peer not blocked by its bytes")
            << "::1" << "::1" << QList<quint32>{0x00000001} << "";
    }

    void blockedPeers()
    {
        QFETCH(QString, listenHost);
        QFETCH(QString, peerHost);
        QFETCH(QList<quint32>, blocked);
        QFETCH(QString, line);
        if (listenHost.contains(':')) {
            const QList<QHostAddress> local = QNetworkInterface::allAddresses();
            if (!local.contains(QHostAddress::LocalHostIPv6))
                QSKIP("No IPv6 loopback here");
        }

        MessageLog log;
        std::unique_ptr<TcpListener> listener = listen(true, listenHost);
        QVERIFY(listener->isListening());
        if (QTest::currentDataTag() != QLatin1String("built-in list"))
            listener->setBlockedPeerAddresses(blocked);
        QSignalSpy http(listener.get(), &TcpListener::newHttpConnection);

        QTcpSocket client;
        client.connectToHost(peerHost, listener->serverPort());
        QVERIFY(client.waitForConnected(Wait));
        // A full request is sent to the blocked listener too, so the missing HTTP signal is due to
        // the block and not to missing data.
        client.write("GET / HTTP/1.1\r\n\r\n");
        if (line.isEmpty()) {
            std::unique_ptr<QTcpSocket> socket = takeSocket(http);
            QVERIFY(socket);
        } else {
            QVERIFY(waitForClose(client));
            QVERIFY2(log.texts(QtDebugMsg).contains(line), qPrintable(log.texts(QtDebugMsg).join('\n')));
            QCOMPARE(http.count(), 0);
        }
    }

    void mappedPeerIsTestedByItsIpv4Part()
    {
        // A dual-stack socket sees an IPv4 peer as ::ffff:127.0.0.1.
        const int server = ::socket(AF_INET6, SOCK_STREAM, 0);
        QVERIFY(server >= 0);
        const int off = 0;
        // With this option off, the IPv6 socket also accepts IPv4 clients, which is what produces
        // the mapped address.
        QCOMPARE(::setsockopt(server, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off), 0);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        socklen_t length = sizeof address;
        QCOMPARE(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(server, 1), 0);
        // The address was bound with port 0, so the port picked by the system has to be read back
        // before the client can connect.
        QCOMPARE(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length), 0);

        QTcpSocket client;
        client.connectToHost("127.0.0.1", ntohs(address.sin6_port));
        // The system completes the connection from the listen queue, so this succeeds although
        // accept() has not been called yet.
        QVERIFY(client.waitForConnected(Wait));
        const int accepted = ::accept(server, nullptr, nullptr);
        ::close(server);
        QVERIFY(accepted >= 0);

        DescriptorListener listener(HostPort("127.0.0.1", 0), m_certificate.certificate(), m_certificate.privateKey());
        listener.setBlockedPeerAddresses({0x7f000001});
        MessageLog log;
        // The descriptor is the listener's from here on. The test does not close it, and the
        // client sees the close when the listener refuses the peer.
        listener.incomingConnection(accepted);
        QVERIFY(waitForClose(client));
        QVERIFY(log.texts(QtDebugMsg).contains("Blocked: \"127.0.0.1\""));
    }

    void refusedDescriptor()
    {
        DescriptorListener listener(HostPort("127.0.0.1", 0), m_certificate.certificate(), m_certificate.privateKey());
        const int notOpen = 999999;
        // Makes sure that the number is no open descriptor of this process, since the test would
        // otherwise hand over a real one.
        QCOMPARE(::fcntl(notOpen, F_GETFD), -1);
        MessageLog log;
        listener.incomingConnection(notOpen);
        QCOMPARE(log.texts(QtCriticalMsg),
                 QStringList{"Failed to call QSslSocket::setSocketDescriptor(), socket descriptor:  999999"});
    }

    // A host that is not an address is refused whatever its port: QTcpServer
    // would take the null address it makes for every interface. So is one
    // that the system binds and no connection reaches.
    void listenFailureIsReported_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("isPortInUse");
        QTest::addColumn<QString>("error");
        // The text for this case comes from the system, so the row leaves it empty and the test
        // reads it from the listener.
        QTest::newRow("port in use") << "127.0.0.1" << true << "";
        QTest::newRow("not an address") << "no.such.host.invalid" << true << "The host is not an IP address";
        QTest::newRow("host name") << "localhost" << false << "The host is not an IP address";
        QTest::newRow("IPv6 in brackets") << "[::1]" << false << "The host is not an IP address";
        QTest::newRow("IPv4 with a scope") << "127.0.0.1%lo" << false << "The host is not an IP address";
        QTest::newRow("IPv4 multicast") << "224.0.0.1" << false << "The host is a multicast or broadcast address";
        QTest::newRow("broadcast") << "255.255.255.255" << false << "The host is a multicast or broadcast address";
    }

    void listenFailureIsReported()
    {
        QFETCH(QString, host);
        QFETCH(bool, isPortInUse);
        QFETCH(QString, error);
        std::unique_ptr<TcpListener> first = listen();
        // With port 0 a bind would find a free port, so in those rows a refusal can only come from
        // the host. The rows with a port in use take the one held by the first listener.
        const HostPort address(host, isPortInUse ? first->serverPort() : 0);
        MessageLog log;
        TcpListener second(address, m_certificate.certificate(), m_certificate.privateKey());
        QVERIFY2(!second.isListening(), qPrintable(second.serverAddress().toString()));
        if (error.isEmpty()) {
            QVERIFY(!second.errorString().isEmpty());
            error = second.errorString();
        }
        QCOMPARE(log.texts(QtCriticalMsg),
                 QStringList{"Error in TcpListener, address:  " + address.toHostPortString() + " , error:  " + error});
        // The failed attempt must leave the listener that holds the port untouched.
        QVERIFY(first->isListening());
    }

    void deletingTheListenerClosesPendingConnections()
    {
        std::unique_ptr<TcpListener> listener = listen();
        QTcpSocket client;
        client.connectToHost("127.0.0.1", listener->serverPort());
        QVERIFY(client.waitForConnected(Wait));
        // Two bytes are too few for a decision, so the connection stays with the listener.
        client.write("GE");
        // The resolver is a child of the listener. Once it appears, the connection has been
        // accepted and is pending, which is the state that the deletion has to deal with.
        QVERIFY(QTest::qWaitFor(
            [&] { return !listener->findChildren<qtaux_network_impl::TcpSocketProtocolResolver *>().isEmpty(); },
            Wait));
        listener.reset();
        QVERIFY(waitForClose(client));
    }
};

QTEST_GUILESS_MAIN(TcpListenerTest)
#include "TcpListenerTest.moc"
