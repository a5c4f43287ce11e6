/*
 * Runs the real server program as a child process and judges it from outside, by its output, its
 * /proc entries and the answers its clients get. One test sets the descriptor limit at launch,
 * through prlimit as launcher; the other lowers it on the running process. The second depends on
 * its order: the server must first be warmed up with one client, then have its open descriptors
 * counted, then be capped, and only then meet the crowd of clients. The tests share one storage
 * path, emptied before each.
 */
#include "CorvanServerProgram.h"
#include "ProcessProbe.h"

#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace client_server_protocol;

// The program short of descriptors: it raises its own limit as far as it
// may, and a listener out of descriptors waits for one without spinning,
// then lets the waiting clients in as others leave.
class CorvanServerOpenFilesTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }

    static QByteArray handshakePayload() { return HandshakeRequest(1, 21, HostPort(), {}).toByteArray(false); }

private slots:
    // Makes each test a first start, without which waitForAdminPassword() would find no password
    // to wait for. Removing a folder that does not exist yet counts as success.
    void init() { QVERIFY(QDir(storageDir()).removeRecursively()); }

    void softLimitRaisedToHardLimit()
    {
        CorvanServerProgram server(storageDir(), {}, QProcessEnvironment::systemEnvironment(),
                                   {QStringLiteral("prlimit"), QStringLiteral("--nofile=256:1536")});
        QVERIFY2(server.waitUntilListening(), qPrintable(server.output()));
        QVERIFY2(server.output().contains(QStringLiteral("Open files limit: 1536")), qPrintable(server.output()));
        QFile limits(QStringLiteral("/proc/%1/limits").arg(server.process().processId()));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        // The columns are the soft and the hard limit: the soft one must have gone from 256 to
        // 1536.
        QVERIFY(QRegularExpression(QStringLiteral("Max open files\\s+1536\\s+1536"))
                    .match(QString::fromLatin1(limits.readAll()))
                    .hasMatch());
        QCOMPARE(server.stop(SIGTERM), 0);
    }

    void clientsWaitForFreeDescriptors()
    {
        constexpr int FreeDescriptors = 4;
        constexpr int TcpListenerHeadroom = 32;
        constexpr int ClientCount = 12;

        CorvanServerProgram server(storageDir());
        QVERIFY2(!server.waitForAdminPassword().isEmpty(), qPrintable(server.output()));
        QVERIFY(server.waitUntilListening());
        const qint64 pid = server.process().processId();
        {
            // The socket worker threads, with their descriptors, come with the first client.
            TlsTestClient first;
            QVERIFY(first.connectTo(server.port()));
            QVERIFY(exchangeWithProgram<HandshakeResponse>(first, HandshakeRequest(1, 21, HostPort(), {})));
        }
        // Gives the server time to close the first client's descriptors; counted as open, they
        // would make the limit too generous.
        QTest::qWait(1000);
        const qsizetype open = process_probe::openDescriptors(pid);
        // The listener keeps its headroom free for the rest of the process.
        const QString limit = QString::number(open + FreeDescriptors + TcpListenerHeadroom);
        // Sets the soft and the hard limit alike, so raising the one to the other gains nothing.
        // With 40 descriptors open the limit would be 40 + 4 + 32 = 76.
        QCOMPARE(QProcess::execute(QStringLiteral("prlimit"), {QStringLiteral("--pid"), QString::number(pid),
                                                               QStringLiteral("--nofile=%1:%1").arg(limit)}),
                 0);

        std::vector<std::unique_ptr<TlsTestClient>> clients;
        for (int i = 0; i < ClientCount; ++i) {
            auto client = std::make_unique<TlsTestClient>();
            TlsTestClient *raw = client.get();
            // Sent from the signal, since a blocking wait would get stuck on a client the server
            // has not accepted yet.
            connect(&raw->socket(), &QSslSocket::encrypted, raw, [raw] { raw->sendPayload(handshakePayload()); });
            raw->socket().connectToHostEncrypted(QStringLiteral("127.0.0.1"), server.port());
            clients.push_back(std::move(client));
        }
        // Stays true once a client is closed, while countServed() counts only the clients still
        // held.
        std::vector<bool> wasServed(ClientCount, false);
        const auto countServed = [&] {
            int count = 0;
            for (int i = 0; i < ClientCount; ++i) {
                if (clients[i] && clients[i]->payloadCount() > 0) {
                    wasServed[i] = true;
                    ++count;
                }
            }
            return count;
        };
        QTRY_VERIFY_WITH_TIMEOUT(countServed() > 0, CorvanServerProgram::Wait);
        QVERIFY2(server.waitFor(QRegularExpression(QStringLiteral("Accepting paused"))).hasMatch(),
                 qPrintable(server.output().right(3000)));
        // Runs the event loop, so that answers already on their way are counted before the number
        // is taken as settled.
        QTest::qWait(1000);
        const int servedFirst = countServed();
        // Descriptors are counted roughly (a few come and go): some, not all.
        QVERIFY2(servedFirst < ClientCount, qPrintable(QString::number(servedFirst)));

        // Waiting clients cost the server next to no processor time.
        const double cpuBefore = process_probe::cpuSeconds(pid);
        QTest::qWait(2000);
        const double cpuWhileWaiting = process_probe::cpuSeconds(pid) - cpuBefore;
        // A thread spinning through the 2 seconds would use about 2 seconds of processor time.
        QVERIFY2(cpuWhileWaiting < 0.5, qPrintable(QString::number(cpuWhileWaiting)));
        QCOMPARE(countServed(), servedFirst);

        // Each round closes the clients served so far, which lets waiting ones in.
        int rounds = 0;
        while (std::count(wasServed.cbegin(), wasServed.cend(), true) < ClientCount) {
            // Each round must serve at least one new client, so 12 rounds always suffice; with 4
            // served at a time the total goes 4, 8, 12.
            QVERIFY(++rounds <= ClientCount);
            const auto servedBefore = std::count(wasServed.cbegin(), wasServed.cend(), true);
            for (int i = 0; i < ClientCount; ++i) {
                if (wasServed[i])
                    clients[i].reset();
            }
            // countServed() is called here only to update wasServed; the comma drops its result,
            // and the total ever served is compared.
            QTRY_VERIFY_WITH_TIMEOUT((countServed(), std::count(wasServed.cbegin(), wasServed.cend(), true))
                                         > servedBefore,
                                     CorvanServerProgram::Wait);
        }
        QVERIFY(server.output().contains(QStringLiteral("Accepting again after")));
        QCOMPARE(server.stop(SIGTERM), 0);
    }
};

QTEST_GUILESS_MAIN(CorvanServerOpenFilesTest)
#include "CorvanServerOpenFilesTest.moc"
