/*
 * Checks which processing times bring a warning, what the summary of a period holds and where the
 * time of a finish is measured from. Each test makes its own statistician and then a LogCapture,
 * and compares the captured lines, whose first word is the level. The first two tests pass times
 * straight to count, so their figures are exact. The last one runs on the real clock and can check
 * only the fixed parts of its lines.
 */
#include "NetworkMessageStatistician.h"

#include "LogCapture.h"

#include <QTest>

using client_server_protocol::NetworkMessageType;

class NetworkMessageStatisticianTest : public QObject
{
    Q_OBJECT

private slots:
    void slowMessageWarning_data()
    {
        QTest::addColumn<qint64>("nanoseconds");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("51 ms") << qint64(51000000)
                               << QStringList{"warning 51 milliseconds by processing: \"LoginRequest\""};
        QTest::newRow("a nanosecond short of 51 ms") << qint64(50999999) << QStringList();
        // 2500000000 does not fit in a signed 32-bit integer, so this row fails if the time is
        // narrowed on its way to the log.
        QTest::newRow("2.5 s") << qint64(2500000000)
                               << QStringList{"warning 2500 milliseconds by processing: \"LoginRequest\""};
    }
    void slowMessageWarning()
    {
        QFETCH(qint64, nanoseconds);
        QFETCH(QStringList, log);
        NetworkMessageStatistician statistician(nullptr);
        LogCapture capture;
        statistician.count(NetworkMessageType::LoginRequest, nanoseconds);
        QCOMPARE(capture.lines(), log);
    }

    // Largest total first; each period starts from nothing, and one
    // without messages still writes its heading.
    void dumpsPerPeriod()
    {
        NetworkMessageStatistician statistician(nullptr);
        statistician.setObjectName(QStringLiteral("[UDP] NetworkMessageStatistician"));
        LogCapture capture;
        // The times are summed before the division: 120 × 33334 ns = 4000080 ns gives 4, while
        // each message alone would give 0 ms.
        for (int i = 0; i < 120; ++i)
            statistician.count(NetworkMessageType::TcpPingRequest, 33334);
        // 20000000 + 15900000 = 35900000 ns is cut to 35, not rounded to 36. Each message stays
        // below 51 ms, so no warning gets among the compared lines.
        statistician.count(NetworkMessageType::LoginRequest, 20000000);
        statistician.count(NetworkMessageType::LoginRequest, 15900000);
        statistician.dump();
        // A message that took no time still counts, and keeps its place in the summary.
        statistician.count(NetworkMessageType::UdpPingRequest, 0);
        statistician.dump();
        statistician.dump();
        QCOMPARE(capture.lines(),
                 (QStringList{"debug [UDP] NetworkMessageStatistician [LoginRequest:2:35, TcpPingRequest:120:4]",
                              "debug [UDP] NetworkMessageStatistician [UdpPingRequest:1:0]",
                              "debug [UDP] NetworkMessageStatistician []"}));
    }

    // Without a start the time is 0; a second finish measures from the
    // same start as the first.
    void measuresFromTheLastStart()
    {
        NetworkMessageStatistician statistician(nullptr);
        LogCapture capture;
        statistician.onProcessingFinished(NetworkMessageType::UdpPingRequest);
        statistician.onProcessingStarted();
        // Longer than the 51 ms bound, so that both finishes below must warn.
        QTest::qSleep(60);
        statistician.onProcessingFinished(NetworkMessageType::TcpPingRequest);
        statistician.onProcessingFinished(NetworkMessageType::TcpPingRequest);
        statistician.dump();
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith("warning ") && lines.at(0).endsWith(" milliseconds by processing: \"TcpPingRequest\""),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).startsWith("warning "), qPrintable(lines.at(1)));
        // The two finishes add up to over 100 ms, which puts TcpPingRequest ahead of
        // UdpPingRequest with its 0.
        QVERIFY2(lines.at(2).startsWith("debug NetworkMessageStatistician [TcpPingRequest:2:")
                     && lines.at(2).endsWith(", UdpPingRequest:1:0]"),
                 qPrintable(lines.at(2)));
    }
};

QTEST_GUILESS_MAIN(NetworkMessageStatisticianTest)
#include "NetworkMessageStatisticianTest.moc"
