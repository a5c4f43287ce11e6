#include "TcpSocketWorker.h"

#include "DataFrame.h"
#include "LogCapture.h"
#include "OutgoingNetworkMessage.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <QTcpSocket>
#include <QTest>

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

    QByteArray written;
    int writes = 0;

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 taken = qMin(size, m_bytesPerWrite);
        written.append(data, taken);
        ++writes;
        return taken;
    }

private:
    qint64 m_bytesPerWrite;
};

} // namespace

// The write path of a socket worker on a socket that takes writes only in part.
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
};

QTEST_GUILESS_MAIN(TcpSocketWorkerTest)
#include "TcpSocketWorkerTest.moc"
