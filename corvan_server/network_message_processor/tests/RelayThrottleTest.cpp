#include "GreenTimer.h"
#include "LogCapture.h"
#include "relay/RelayThrottle.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

using client_server_protocol::NetworkMessageType;
using network_message_processor_impl::RelayThrottle;

// The bounds of the relay throttle, small enough to reach: three things
// within an interval on the whole server, two per sender.
class RelayThrottleTest : public QObject
{
    Q_OBJECT

    static constexpr qint64 Interval = 1000;

private slots:
    // A relay past a bound goes nowhere and is refused, logged once however
    // many follow; one about a thing already held back is kept whatever
    // the bounds, or a typing client's last word would be lost. Once the
    // interval has passed with nothing more, everything is forgotten and
    // the refused ones get through.
    void bounds_data()
    {
        QTest::addColumn<QStringList>("relays");
        QTest::addColumn<QStringList>("sentAtOnce");
        QTest::addColumn<QStringList>("sentAtIntervalEnd");

        QTest::newRow("whole server") << QStringList{"1:1", "2:1", "3:1", "4:1", "4:2"}
                                      << QStringList{"1:1", "2:1", "3:1"} << QStringList();
        QTest::newRow("one sender") << QStringList{"1:1", "1:2", "1:3", "1:4", "2:1"}
                                    << QStringList{"1:1", "1:2", "2:1"} << QStringList();
        QTest::newRow("repeat at the bounds") << QStringList{"1:1", "1:2", "2:1", "1:2", "2:1"}
                                              << QStringList{"1:1", "1:2", "2:1"} << QStringList{"1:2", "2:1"};
    }

    void bounds()
    {
        QFETCH(QStringList, relays);
        QFETCH(QStringList, sentAtOnce);
        QFETCH(QStringList, sentAtIntervalEnd);

        qint64 now = QDateTime::currentMSecsSinceEpoch();
        GreenTimer::setThreadClock([&now] { return now; });
        const auto restoreClock = qScopeGuard([] { GreenTimer::setThreadClock({}); });
        RelayThrottle throttle(Interval, 3, 2, nullptr);
        QStringList sent;
        QStringList refused;
        const auto relay = [&](const QString &relayed) {
            const QStringList senderAndSubject = relayed.split(QLatin1Char(':'));
            if (!throttle.relay(NetworkMessageType::TypingStateBroadcast, senderAndSubject.first().toLongLong(),
                                senderAndSubject.last().toLongLong(), [&sent, relayed] { sent.append(relayed); }))
                refused.append(relayed);
        };
        {
            LogCapture capture;
            for (const QString &relayed : relays)
                relay(relayed);
            QCOMPARE(sent, sentAtOnce);
            QCOMPARE(capture.lines().filter(QStringLiteral("Too many relayed messages")).size(),
                     refused.isEmpty() ? 0 : 1);
        }

        sent.clear();
        now += Interval;
        QTRY_COMPARE(throttle.heldCount(), 0);
        QCOMPARE(sent, sentAtIntervalEnd);
        now += Interval;
        QTRY_COMPARE(throttle.size(), 0);

        sent.clear();
        const QStringList refusedBefore = std::exchange(refused, {});
        for (const QString &relayed : refusedBefore)
            relay(relayed);
        QCOMPARE(sent, refusedBefore);
    }
};

QTEST_GUILESS_MAIN(RelayThrottleTest)
#include "RelayThrottleTest.moc"
