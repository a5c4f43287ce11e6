#include "ThrottledLogLine.h"
#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UdpReplayGuard.h"
#include "UdpVectorMark.h"

#include "AesCrypt.h"
#include "LogCapture.h"

#include <QSet>
#include <QTest>

using udp_datagram_processor_impl::ThrottledLogLine;
using udp_datagram_processor_impl::UdpConnectionPool;
using udp_datagram_processor_impl::UdpReplayGuard;
using udp_datagram_processor_impl::UdpVectorMark;

class UdpConnectionPoolTest : public QObject
{
    Q_OBJECT

private slots:
    // Two sessions of one user are two connections with their own channel
    // ids; each index lets go of exactly the connection deleted.
    void indexes()
    {
        UdpConnectionPool pool(nullptr);
        LogCapture capture;
        UdpConnection *first = pool.createUdpConnection(7, QByteArray(32, 'a'), QByteArray(16, 'A'));
        UdpConnection *second = pool.createUdpConnection(7, QByteArray(32, 'b'), QByteArray(16, 'B'));
        UdpConnection *other = pool.createUdpConnection(8, QByteArray(32, 'c'), QByteArray(16, 'C'));
        QVERIFY(first && second && other);
        QVERIFY(first->audioChannelId() != second->audioChannelId());
        QCOMPARE(pool.udpConnectionsByUserId(7), (QList<UdpConnection *>{second, first}));

        QVERIFY(!pool.createUdpConnection(9, QByteArray(32, 'a'), QByteArray(16, 'D')));
        QCOMPARE(pool.size(), 3);
        QCOMPARE(pool.udpConnectionByUserSessionId(QByteArray(32, 'a')), first);
        QVERIFY(!pool.udpConnectionByUserSessionIdHash(QByteArray(16, 'D')));

        QVERIFY(pool.deleteUdpConnectionByUserSessionId(QByteArray(32, 'b')));
        QVERIFY(!pool.deleteUdpConnectionByUserSessionId(QByteArray(32, 'b')));
        QCOMPARE(pool.udpConnectionsByUserId(7), QList<UdpConnection *>{first});
        QCOMPARE(pool.udpConnectionByUserSessionIdHash(QByteArray(16, 'A')), first);
        QVERIFY(!pool.udpConnectionByUserSessionIdHash(QByteArray(16, 'B')));
        QCOMPARE(capture.lines(), (QStringList{"critical This UdpConnectionPool contains UdpConnection with given userSessionId",
                                               "critical UdpConnection not found by userSessionId"}));
    }

    // Each row: the times of lines that anyone can cause, and for each the
    // number of lines left out that it reports, or -1 when it is left out.
    void throttledLines_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<qint64>>("reported");
        QTest::newRow("first at once") << QList<qint64>{5000} << QList<qint64>{0};
        QTest::newRow("one per interval") << QList<qint64>{0, 1, 9999, 10000, 10001}
                                          << QList<qint64>{0, -1, -1, 2, -1};
        QTest::newRow("count starts again") << QList<qint64>{0, 3, 10000, 20000, 20001, 30001}
                                            << QList<qint64>{0, -1, 1, 0, -1, 1};
    }
    void throttledLines()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QList<qint64>, reported);
        ThrottledLogLine line(10000);
        for (qsizetype i = 0; i < times.size(); ++i) {
            qint64 leftOut = -1;
            const bool written = line.take(times[i], &leftOut);
            QCOMPARE(written ? leftOut : -1, reported[i]);
        }
    }

    // A connection refuses a vector it took under its key; it forgets the
    // oldest first once full, and all of them with a new key only.
    void vectorsTakenOnce()
    {
        const auto vector = [](int i) { return QByteArray::number(i).leftJustified(16, '-'); };
        UdpConnection connection(7, QByteArray(32, 'a'), QByteArray(16, 'A'));
        const QByteArray key(32, 'k');
        connection.setUdpCryptKey(key);
        for (int i = 0; i < UdpReplayGuard::RememberedVectors; ++i)
            QVERIFY(connection.takeVector(vector(i)));
        QVERIFY(!connection.takeVector(vector(0)));
        QVERIFY(!connection.takeVector(vector(UdpReplayGuard::RememberedVectors - 1)));

        for (int i = UdpReplayGuard::RememberedVectors; i < UdpReplayGuard::RememberedVectors + 3; ++i)
            QVERIFY(connection.takeVector(vector(i)));
        QVERIFY(connection.takeVector(vector(1)));
        QVERIFY(!connection.takeVector(vector(4)));
        QVERIFY(!connection.takeVector(vector(UdpReplayGuard::RememberedVectors + 2)));

        connection.setUdpCryptKey(key);
        QVERIFY(!connection.takeVector(vector(4)));
        connection.setUdpCryptKey(QByteArray(32, 'n'));
        QVERIFY(connection.takeVector(vector(4)));
        QVERIFY(!connection.takeVector(vector(4)));
    }

    // The server knows the vectors it drew, each new; a random vector, a
    // cut one or one of another server's is not among them.
    void vectorsDrawnAreKnownAgain()
    {
        UdpVectorMark mark;
        UdpVectorMark otherMark;
        QSet<QByteArray> drawn;
        for (int i = 0; i < 1000; ++i) {
            const QByteArray vector = mark.draw();
            QCOMPARE(vector.size(), UdpVectorMark::VectorSize);
            QVERIFY(mark.isDrawn(vector));
            QVERIFY(!otherMark.isDrawn(vector));
            QVERIFY(!mark.isDrawn(AesCrypt::generateKey().left(UdpVectorMark::VectorSize)));
            QVERIFY(!mark.isDrawn(vector.left(UdpVectorMark::VectorSize - 1)));
            drawn.insert(vector);
        }
        QCOMPARE(drawn.size(), 1000);
    }
};

QTEST_GUILESS_MAIN(UdpConnectionPoolTest)
#include "UdpConnectionPoolTest.moc"
