#include "SvcVideoQualityManager.h"

#include "GreenTimer.h"
#include "SvcVideoFrame.h"
#include "client_server_protocol/SvcVideoFrameEvent.h"
#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using client_server_protocol::SvcVideoFrameEvent;
using client_server_protocol::SvcVideoFrameEventConfirmationCommand;

namespace {

constexpr qint64 SvcQualityStart = 1700000000000;

// A receiver's manager made at SvcQualityStart on a clock of the test's
// own, and a script over it. Steps:
//   "at 2500"        the clock moves to SvcQualityStart + 2500
//   "send A 3"       sender A's frame of 3 layers: "A#<id>:<layers>" or "A:withheld"
//   "confirm 5 900"  event 5 confirmed at client time 900
//   "fill A 40"      40 frames of 3 layers from A, unconfirmed, unreported
//   "counts"         the records in list order: "A3 B2", an expired one as "(A3)"
//   "growth"         the first record's delayGrowth to three places
//   "pending"        how many events wait
//   "tick 30000"     the clock moves to SvcQualityStart + 30000 and the expiry timer fires
//   "wall -3600000"  the system time is set an hour back: the wall clock
//                    runs that far behind the steady clock from now on
struct SvcQualityScene
{
    qint64 now = SvcQualityStart;
    qint64 wallStep = 0;
    std::unique_ptr<SvcVideoQualityManager> manager;

    SvcQualityScene()
    {
        GreenTimer::setThreadClock([this] { return now + wallStep; }, [this] { return now; });
        manager = std::make_unique<SvcVideoQualityManager>(nullptr);
    }
    ~SvcQualityScene()
    {
        manager.reset();
        GreenTimer::setThreadClock({});
    }

    static SvcVideoFrame frame(int layerCount)
    {
        QList<SvcVideoFrameLayer> layers;
        for (int i = 0; i < layerCount; ++i)
            layers.append(SvcVideoFrameLayer(QSize(16 << i, 9 << i), i, QByteArray(10 * (i + 1), char('a' + i))));
        return SvcVideoFrame(7, true, layers, QSize(640, 360));
    }

    QString send(const QString &sender, int layerCount)
    {
        SvcVideoFrameEvent event;
        manager->makeSvcVideoFrameEvent(sender.toLatin1(), sender.at(0).unicode(), frame(layerCount), &event);
        if (event.isNull())
            return sender + QStringLiteral(":withheld");
        return QStringLiteral("%1#%2:%3").arg(sender).arg(event.svcVideoFrameEventId()).arg(event.svcVideoFrame().layers().size());
    }

    QString counts() const
    {
        QStringList records;
        for (const SvcSenderQuality &quality : manager->senderQualities()) {
            const QString record = QString::fromLatin1(quality.userSessionId()) + QString::number(quality.allowedLayerCount());
            records.append(quality.isActive(now) ? record : QStringLiteral("(%1)").arg(record));
        }
        return records.join(QLatin1Char(' '));
    }

    QStringList run(const QStringList &steps)
    {
        QStringList results;
        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString &verb = words.at(0);
            if (verb == QLatin1String("at")) {
                now = SvcQualityStart + words.at(1).toLongLong();
            } else if (verb == QLatin1String("send")) {
                results.append(send(words.at(1), words.at(2).toInt()));
            } else if (verb == QLatin1String("fill")) {
                for (int i = 0; i < words.at(2).toInt(); ++i)
                    send(words.at(1), 3);
            } else if (verb == QLatin1String("confirm")) {
                manager->onSvcVideoFrameEventConfirmation(
                    SvcVideoFrameEventConfirmationCommand(words.at(1).toLongLong(), words.at(2).toLongLong()));
            } else if (verb == QLatin1String("counts")) {
                results.append(counts());
            } else if (verb == QLatin1String("growth")) {
                results.append(QString::number(manager->senderQualities().constFirst().delayGrowth(), 'f', 3));
            } else if (verb == QLatin1String("pending")) {
                results.append(QString::number(manager->pendingFrames().size()));
            } else if (verb == QLatin1String("wall")) {
                wallStep = words.at(1).toLongLong();
            } else if (verb == QLatin1String("tick")) {
                QSignalSpy spy(manager->findChild<GreenTimer *>(), &GreenTimer::timeout);
                now = SvcQualityStart + words.at(1).toLongLong();
                if (!spy.wait(2000))
                    results.append(QStringLiteral("no tick"));
            } else {
                qFatal("unknown step %s", qPrintable(step));
            }
        }
        return results;
    }
};

// count frames of 3 layers from A, 33 ms apart from "at <from>", each
// confirmed at once, 40 ms apart on the client's clock.
QStringList svcQualitySteadyPath(qint64 from, int count, int serverGap = 33, int clientGap = 40)
{
    QStringList steps;
    for (int i = 0; i < count; ++i) {
        steps << QStringLiteral("at %1").arg(from + qint64(i) * serverGap) << QStringLiteral("send A 3")
              << QStringLiteral("confirm %1 %2").arg(i + 1).arg(900 + qint64(i) * clientGap);
    }
    return steps;
}

// Events first to last confirmed at client time 900.
QStringList svcQualityConfirmed(int first, int last)
{
    QStringList steps;
    for (int id = first; id <= last; ++id)
        steps.append(QStringLiteral("confirm %1 900").arg(id));
    return steps;
}

QStringList svcQualityForwarded(int count)
{
    QStringList results;
    for (int i = 1; i <= count; ++i)
        results.append(QStringLiteral("A#%1:3").arg(i));
    return results;
}

} // namespace

class SvcVideoQualityManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void script_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("results");

        QTest::newRow("ids count up per receiver, over senders")
            << QStringList{"send A 3", "send B 3", "send A 3", "counts"}
            << QStringList{"A#1:3", "B#2:3", "A#3:3", "A3 B3"};
        QTest::newRow("fewer layers lower the count, more are trimmed")
            << QStringList{"send A 2", "send A 3", "send B 1", "send B 0", "counts"}
            << QStringList{"A#1:2", "A#2:2", "B#3:1", "B#4:0", "A2 B1"};

        // 40 waiting events withhold the 41st frame; it lowers a count only
        // 2500 ms after the last lowering (here: the start).
        QTest::newRow("40 pending, 2499 ms after the start")
            << QStringList{"fill A 39", "send A 3", "at 2499", "send A 3", "counts", "pending"}
            << QStringList{"A#40:3", "A:withheld", "A3", "40"};
        QTest::newRow("40 pending, 2500 ms after the start")
            << QStringList{"fill A 40", "at 2500", "send A 3", "counts", "at 4999", "send A 3", "counts", "at 5000",
                           "send A 3", "counts"}
            << QStringList{"A:withheld", "A2", "A:withheld", "A2", "A:withheld", "A1"};
        QTest::newRow("the highest count is lowered, a tie in list order")
            << QStringList{"send A 3", "send B 2", "send C 3", "fill A 37", "at 2500", "send B 2", "counts", "at 5000",
                           "send B 2", "counts", "at 7500", "send B 2", "counts"}
            << QStringList{"A#1:3", "B#2:2", "C#3:3", "B:withheld", "A2 B2 C3", "B:withheld", "A2 B2 C2",
                           "B:withheld", "A1 B2 C2"};
        QTest::newRow("a confirmation frees a place")
            << QStringList{"fill A 40", "send A 3", "confirm 17 900", "send A 3", "send A 3"}
            << QStringList{"A:withheld", "A#41:3", "A:withheld"};
        // Events unconfirmed for more than 10 s are forgotten.
        QTest::newRow("pending events older than 10 s are dropped")
            << QStringList{"fill A 40", "at 10000", "send A 3", "pending", "at 10001", "send A 3", "pending"}
            << QStringList{"A:withheld", "40", "A#41:2", "1"};

        QTest::newRow("confirmations of unknown events change nothing")
            << QStringList{"send A 3", "confirm 2 900", "confirm 0 900", "pending"} << QStringList{"A#1:3", "1"};
        QTest::newRow("a confirmation of an expired sender only ends the wait")
            << QStringList{"send A 3", "at 10001", "confirm 1 900", "pending", "counts"}
            << QStringList{"A#1:3", "0", "(A3)"};
        // B's quiet time is long over when A's frame is confirmed; A itself
        // expired a millisecond before.
        QTest::newRow("a confirmation of an expired sender leaves the others")
            << QStringList{"send B 1", "at 9000", "send B 1", "at 15000", "send A 3", "at 18000", "send B 3",
                           "at 25001", "confirm 3 900", "pending", "counts"}
            << QStringList{"B#1:1", "B#2:1", "A#3:3", "B#4:1", "2", "B1 (A3)"};
        QTest::newRow("raised by a confirmation of an active sender")
            << QStringList{"send B 1", "at 9000", "send B 1", "at 15000", "send A 3", "at 18000", "send B 3",
                           "at 25000", "confirm 3 900", "counts"}
            << QStringList{"B#1:1", "B#2:1", "A#3:3", "B#4:1", "B2 A3"};

        // Setting the system time moves none of the manager's times.
        QTest::newRow("wall clock an hour back: lowered on time")
            << QStringList{"fill A 40", "wall -3600000", "at 2500", "send A 3", "counts"}
            << QStringList{"A:withheld", "A2"};
        QTest::newRow("wall clock a day forward: the record lives on")
            << QStringList{"send A 1", "wall 86400000", "at 5000", "send A 3", "counts", "pending"}
            << QStringList{"A#1:1", "A#2:1", "A1", "2"};

        // A record lives 10000 ms after its sender's last frame.
        QTest::newRow("a sender back within 10000 ms keeps its record")
            << QStringList{"send A 1", "at 10000", "send A 3", "counts"} << QStringList{"A#1:1", "A#2:1", "A1"};
        QTest::newRow("a sender back after 10001 ms gets a new record")
            << QStringList{"send A 1", "at 10001", "send A 3", "counts"} << QStringList{"A#1:1", "A#2:3", "(A1) A3"};
        QTest::newRow("the tick removes expired records")
            << QStringList{"send A 1", "at 20001", "send A 3", "tick 30000", "counts"}
            << QStringList{"A#1:1", "A#2:3", "A3"};

        // No congestion for 20000 ms: each confirmation raises the lowest
        // active count, then waits another 20000 ms.
        QTest::newRow("raised after 20000 quiet ms, a tie in list order")
            << QStringList{"send A 1", "send B 2", "at 9000", "send A 3", "send B 3", "at 18000", "send A 3",
                           "send B 3", "at 19999", "confirm 5 900", "counts", "at 20000", "confirm 6 900", "counts",
                           "send A 3", "confirm 7 900", "counts", "at 27000", "send A 3", "send B 3", "at 36000",
                           "send A 3", "send B 3", "at 40000", "confirm 11 900", "counts"}
            << QStringList{"A#1:1", "B#2:2", "A#3:1", "B#4:2", "A#5:1", "B#6:2", "A1 B2", "A2 B2", "A#7:2",
                           "A2 B2", "A#8:2", "B#9:2", "A#10:2", "B#11:2", "A3 B2"};
        // A sends 2 layers, B 3 lowered to 2: the raise is B's. Given to A, it
        // would be lost with A's next frame, every time.
        QTest::newRow("a sender of no more layers than allowed takes no raise")
            << QStringList{"send A 2", "fill B 39", "at 2500", "send B 3", "counts"} + svcQualityConfirmed(1, 40)
                   + QStringList{"at 9000", "send A 2", "send B 3", "at 18000", "send A 2", "send B 3", "at 22500",
                                 "send A 2", "send B 3", "confirm 46 900", "counts", "send A 2", "send B 3"}
            << QStringList{"A#1:2", "B:withheld", "A2 B2", "A#41:2", "B#42:2", "A#43:2", "B#44:2", "A#45:2",
                           "B#46:2", "A2 B3", "A#47:2", "B#48:3"};
        QTest::newRow("congestion restarts the quiet time")
            << QStringList{"send A 1", "fill A 39", "at 5000", "send A 3", "at 14000", "send A 3", "at 20000",
                           "send A 3", "confirm 42 900", "counts", "at 25000", "send A 3", "confirm 43 900", "counts"}
            << QStringList{"A#1:1", "A:withheld", "A#41:1", "A#42:1", "A1", "A#43:1", "A2"};

        // 32 confirmed frames sent 33 ms apart and confirmed 40 ms apart:
        // ((31 x 40) - (31 x 33)) / (31 x 33), about 0.212, lowers at once.
        QTest::newRow("31 samples: no growth yet")
            << svcQualitySteadyPath(2500, 31) + QStringList{"growth", "counts"}
            << svcQualityForwarded(31) + QStringList{"0.000", "A3"};
        QTest::newRow("32 samples: 0.212, lowered by the 32nd")
            << svcQualitySteadyPath(2500, 32) + QStringList{"growth", "counts"}
            << svcQualityForwarded(32) + QStringList{"0.212", "A2"};
        QTest::newRow("32 samples within 2500 ms of the start: not lowered")
            << svcQualitySteadyPath(0, 32) + QStringList{"growth", "counts"}
            << svcQualityForwarded(32) + QStringList{"0.212", "A3"};
        // 0.95 x 0.212 + 0.05 x 0 for a 33rd gap without delay.
        QTest::newRow("33 samples: smoothed")
            << svcQualitySteadyPath(2500, 32) + QStringList{"at 3600", "send A 2", "confirm 33 2217", "growth"}
            << svcQualityForwarded(32) + QStringList{"A#33:2", "0.202"};
        QTest::newRow("32 samples in one millisecond: growth unchanged")
            << svcQualitySteadyPath(2500, 32, 0, 40) + QStringList{"growth", "counts"}
            << svcQualityForwarded(32) + QStringList{"0.000", "A3"};
        QTest::newRow("33rd sample in the same millisecond: growth unchanged")
            << svcQualitySteadyPath(2500, 32) + QStringList{"at 3523", "send A 2", "confirm 33 5000", "growth"}
            << svcQualityForwarded(32) + QStringList{"A#33:2", "0.212"};
    }

    void script()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, results);

        SvcQualityScene scene;
        QCOMPARE(scene.run(steps), results);
    }

    // The tick stops the timer once no record is left; the next frame
    // starts it again.
    void expiryTimerRunsWhileRecordsExist()
    {
        SvcQualityScene scene;
        QVERIFY(!scene.manager->isExpiryTimerActive());
        QCOMPARE(scene.run({"send A 3", "at 10001", "tick 30000", "counts"}), QStringList({"A#1:3", ""}));
        QVERIFY(!scene.manager->isExpiryTimerActive());
        QCOMPARE(scene.run({"send B 3"}), QStringList({"B#2:3"}));
        QVERIFY(scene.manager->isExpiryTimerActive());
    }

    // The forwarded layers share the request's data; the event keeps the
    // frame's number, key flag and size.
    void forwardedFrame()
    {
        SvcQualityScene scene;
        const SvcVideoFrame frame = SvcQualityScene::frame(3);
        scene.run({"send A 2"});
        SvcVideoFrameEvent event;
        scene.manager->makeSvcVideoFrameEvent("A", 65, frame, &event);
        QCOMPARE(event.senderUserId(), 65);
        QCOMPARE(event.svcVideoFrame().sequenceNumber(), 7);
        QVERIFY(event.svcVideoFrame().isKeyFrame());
        QCOMPARE(event.svcVideoFrame().originalSize(), QSize(640, 360));
        QCOMPARE(event.svcVideoFrame().layers().size(), 2);
        QCOMPARE(event.svcVideoFrame().layers().at(1).encodedData().constData(),
                 frame.layers().at(1).encodedData().constData());
        QCOMPARE(scene.manager->pendingFrames().constLast().byteCount, 30);
    }
};

QTEST_GUILESS_MAIN(SvcVideoQualityManagerTest)
#include "SvcVideoQualityManagerTest.moc"
