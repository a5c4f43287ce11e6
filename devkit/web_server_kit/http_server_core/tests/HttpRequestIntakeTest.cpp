#include "HttpRequestIntake.h"

#include "TestApplication.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

using http_server_core_impl::HttpRequestIntake;

// The server's thread takes what the connections hand it a few at a time,
// the connections in turn, each one's in its own order.
class HttpRequestIntakeTest : public QObject
{
    Q_OBJECT

private slots:
    void connectionsTakeTurns_data()
    {
        QTest::addColumn<QList<int>>("perConnection");
        QTest::addColumn<QByteArray>("taken");

        QTest::newRow("one connection") << QList<int>{3} << QByteArray("a0 a1 a2");
        QTest::newRow("uneven") << QList<int>{3, 1, 2} << QByteArray("a0 b0 c0 a1 c1 a2");
        QTest::newRow("one behind many") << QList<int>{4, 4, 1} << QByteArray("a0 b0 c0 a1 b1 a2 b2 a3 b3");
    }

    void connectionsTakeTurns()
    {
        QFETCH(QList<int>, perConnection);
        QFETCH(QByteArray, taken);

        const auto intake = std::make_shared<HttpRequestIntake>();
        QList<QByteArray> order;
        for (qsizetype c = 0; c < perConnection.size(); ++c) {
            const quint64 connection = intake->newConnection();
            for (int i = 0; i < perConnection.at(c); ++i) {
                const QByteArray name = char('a' + c) + QByteArray::number(i);
                intake->add(connection, [&order, name] { order.append(name); });
            }
        }
        QTRY_COMPARE(order.join(' '), taken);
    }

    // Work queued for the server's thread after many deliveries runs after
    // one turn of them; a delivery that hands over more is served too.
    void otherWorkRunsBetweenTurns()
    {
        const auto intake = std::make_shared<HttpRequestIntake>();
        const quint64 connection = intake->newConnection();
        constexpr int Deliveries = HttpRequestIntake::MaxPerTurn * 3;
        int delivered = 0;
        for (int i = 0; i < Deliveries; ++i)
            intake->add(connection, [&] { ++delivered; });
        intake->add(intake->newConnection(), [&] {
            ++delivered;
            intake->add(connection, [&] { ++delivered; });
        });
        int deliveredBeforeOther = -1;
        QMetaObject::invokeMethod(this, [&] { deliveredBeforeOther = delivered; }, Qt::QueuedConnection);
        QTRY_COMPARE(delivered, Deliveries + 2);
        QCOMPARE(deliveredBeforeOther, HttpRequestIntake::MaxPerTurn);
    }

    // A delivery that throws (a storage failure, caught where the program
    // dispatches its events) ends its turn all the same: the deliveries
    // behind it and those added later are taken, and the turn's end runs.
    void throwingDeliveryEndsItsTurn()
    {
        const auto intake = std::make_shared<HttpRequestIntake>();
        int turnEnds = 0;
        intake->setTurnEnd([&] { ++turnEnds; });
        const quint64 connection = intake->newConnection();
        QList<int> taken;
        intake->add(connection, [] {
            throw DataLayerException(QStringLiteral("HttpRequestIntakeTest"), QStringLiteral("refused write"));
        });
        intake->add(connection, [&] { taken.append(1); });
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("refused write")));
        QTRY_COMPARE(taken, QList<int>{1});
        QVERIFY(!intake->isInTurn());
        const int turnEndsBefore = turnEnds;
        QVERIFY(turnEndsBefore >= 1);

        intake->add(intake->newConnection(), [&] { taken.append(2); });
        QTRY_COMPARE(taken, (QList<int>{1, 2}));
        QTRY_VERIFY(turnEnds > turnEndsBefore);
        QVERIFY(!intake->isInTurn());
    }
};

CORVAN_TEST_APPLICATION_MAIN(HttpRequestIntakeTest)
#include "HttpRequestIntakeTest.moc"
