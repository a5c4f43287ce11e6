/*
 * Checks how a list of ping samples becomes a latency and a jitter, and how scores and ping lists
 * print. Latency is the mean of the samples; jitter is the mean absolute change between
 * neighbours, so n samples give n - 1 changes. Both are truncated toward zero, and the rows cover
 * short lists, the ends of the 16-bit range and sums too large for a signed 32-bit integer.
 */
#include "PingScore.h"
#include "PingTimes.h"

#include <QTest>

#include <limits>

using Samples = QList<qint16>;

class PingScoreTest : public QObject
{
    Q_OBJECT

private slots:
    void fromPingTimes_data()
    {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<int>("latency");
        QTest::addColumn<int>("jitter");
        constexpr qint16 max = std::numeric_limits<qint16>::max();
        constexpr qint16 min = std::numeric_limits<qint16>::min();
        QTest::newRow("empty") << Samples{} << 0 << 0;
        // One sample has no neighbour, so there is no change to average.
        QTest::newRow("single") << Samples{42} << 42 << 0;
        // 45 / 3 = 15; the changes 10 and 5 give 15 / 2 = 7.5, cut to 7.
        QTest::newRow("truncated means") << Samples{10, 20, 15} << 15 << 7;
        QTest::newRow("two samples") << Samples{100, 300} << 200 << 200;
        QTest::newRow("steady") << Samples{5, 5, 5, 5} << 5 << 0;
        // -7 / 2 = -3.5, cut to -3 and not -4.
        QTest::newRow("negative sum toward zero") << Samples{-3, -4} << -3 << 1;
        QTest::newRow("largest samples") << Samples{max, max, max} << int(max) << 0;
        // A mean change above 32767 keeps its low 16 bits.
        QTest::newRow("full swing wraps") << Samples{min, max} << 0 << -1;
        // 100 000 samples of 32767 would overflow a 32-bit sum.
        QTest::newRow("long list at the top") << Samples(100000, max) << int(max) << 0;
        QTest::newRow("long list at the bottom") << Samples(100000, min) << int(min) << 0;
        Samples swinging;
        for (int i = 0; i < 100000; ++i)
            swinging.append(i % 2 ? qint16(20000) : qint16(-20000));
        // Every change is 40000, and 40000 - 65536 = -25536; the samples themselves cancel out.
        QTest::newRow("long swinging list") << swinging << 0 << -25536;
    }

    void fromPingTimes()
    {
        QFETCH(Samples, samples);
        QFETCH(int, latency);
        QFETCH(int, jitter);
        const PingScore score = PingScore::fromPingTimes(samples);
        QCOMPARE(score.latencyInMillis(), latency);
        QCOMPARE(score.jitterInMillis(), jitter);
    }

    void scoreDebugText()
    {
        QCOMPARE(PingScore().toString(), QStringLiteral("PingScore[m_latencyInMillis=0, m_jitterInMillis=0]"));
        QCOMPARE(PingScore(-12, 300).toString(),
                 QStringLiteral("PingScore[m_latencyInMillis=-12, m_jitterInMillis=300]"));
    }

    void pingTimesDebugText()
    {
        PingTimes times;
        QCOMPARE(times.toString(), QStringLiteral("PingTimes[]"));
        // User 9 goes in before 7, yet 7 must print first.
        times.insert(9, {-1});
        times.insert(7, {});
        times.insert(7, {30, 31});
        // Users ascending; the multi-map iterates a user's latest list first.
        QCOMPARE(times.toString(), QStringLiteral("PingTimes[7={30,31}, 7={}, 9={-1}]"));
    }
};

QTEST_GUILESS_MAIN(PingScoreTest)
#include "PingScoreTest.moc"
