/*
 * Checks the message type value class: turning numbers into types and names, which types may be
 * compressed, the list of all types, and the helper that sorts and deduplicates such a list. The
 * tests are independent of each other. Several compare the captured log too, since an unknown
 * number is reported there while the caller just gets Unknown.
 */
#include "client_server_protocol/NetworkMessageType.h"

#include "LogCapture.h"

#include <QTest>

#include <algorithm>

using namespace client_server_protocol;

class NetworkMessageTypeTest : public QObject
{
    Q_OBJECT

private slots:
    void fromInt_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");

        // 0 is itself a listed value, so it gives Unknown silently. A refused number gives the
        // same Unknown, and only the log line tells the two apart.
        QTest::newRow("0") << 0 << 0 << "Unknown" << QStringList();
        QTest::newRow("first") << 1 << 1 << "HandshakeRequest" << QStringList();
        // A response need not have a higher number than its request: 78 is answered by 6, so one
        // cannot be computed from the other.
        QTest::newRow("request answered by a lower value") << 78 << 78 << "InitConnectionRequest" << QStringList();
        QTest::newRow("its response") << 6 << 6 << "InitConnectionResponse" << QStringList();
        QTest::newRow("last") << 393 << 393 << "SetTelemetryEventsEnabledResponse" << QStringList();
        QTest::newRow("mark") << 32512 << 32512 << "NetworkMessageWithCompressedArgsDataMark" << QStringList();
        QTest::newRow("gap") << 5 << 0 << "Unknown" << QStringList{"critical Unexpected value: 5"};
        QTest::newRow("after the last") << 394 << 0 << "Unknown" << QStringList{"critical Unexpected value: 394"};
        QTest::newRow("negative") << -1 << 0 << "Unknown" << QStringList{"critical Unexpected value: -1"};
        // The range has to be checked before the number is narrowed: cut to 16 bits, 65537 would
        // become 1, a handshake request, and 98048 in the next row would become the mark.
        QTest::newRow("beyond 16 bits") << 65537 << 0 << "Unknown" << QStringList{"critical Unexpected value: 65537"};
        QTest::newRow("mark plus 65536") << 32512 + 65536 << 0 << "Unknown"
                                         << QStringList{"critical Unexpected value: 98048"};
    }

    void fromInt()
    {
        QFETCH(int, number);
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QStringList, log);

        LogCapture capture;
        const NetworkMessageType type = NetworkMessageType::fromInt(number);
        QCOMPARE(type.toInt(), value);
        QCOMPARE(type.name(), name);
        QCOMPARE(capture.lines(), log);
    }

    void nameOfStoredValueOutsideTheList()
    {
        LogCapture capture;
        // The constructor stores the value without the check of fromInt(), so name() has to cope
        // with a number outside the list. It returns the digits and logs the problem.
        QCOMPARE(NetworkMessageType(NetworkMessageType::Value(5)).name(), QStringLiteral("5"));
        QCOMPARE(capture.lines(), QStringList{"critical Unexpected m_value: 5"});
    }

    void isCompressible_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("compressible");

        for (int value : {20, 51, 132, 161, 162, 163, 165, 176, 209, 245, 247, 378, 380})
            QTest::addRow("%d", value) << value << false;
        // 19, 177 and 379 lie next to excluded types, so a range in place of single values would
        // show up here. Unknown and the mark count as compressible too.
        for (int value : {0, 1, 19, 177, 379, 393, 32512})
            QTest::addRow("%d", value) << value << true;
    }

    void isCompressible()
    {
        QFETCH(int, value);
        QFETCH(bool, compressible);
        QCOMPARE(NetworkMessageType(NetworkMessageType::Value(value)).isCompressible(), compressible);
    }

    void allTypes()
    {
        const QList<qint16> &types = NetworkMessageType::allTypes();
        // The count includes Unknown and the mark. Adding a type changes it, and also the index
        // 305 below, which picks the last three entries.
        QCOMPARE(types.size(), 308);
        QCOMPARE(types.mid(0, 7), (QList<qint16>{0, 1, 2, 3, 4, 6, 7}));
        QCOMPARE(types.mid(305), (QList<qint16>{392, 393, 32512}));
        // The search looks for a neighbour pair whose left value is greater than or equal to the
        // right one. Finding none proves that the list is strictly ascending and so has no
        // duplicates.
        QVERIFY(std::adjacent_find(types.begin(), types.end(), std::greater_equal<>()) == types.end());
        // Equal addresses show that repeated calls return the same list, so a reference to it can
        // be kept.
        QCOMPARE(&NetworkMessageType::allTypes(), &types);

        // Each value names itself: name and fromInt agree on every entry.
        LogCapture capture;
        for (qint16 value : types)
            QCOMPARE(NetworkMessageType::fromInt(value).toInt(), int(value));
        QCOMPARE(capture.lines(), QStringList());
    }

    void sortAndDeduplicate_data()
    {
        QTest::addColumn<QList<qint16>>("input");
        QTest::addColumn<QList<qint16>>("output");

        QTest::newRow("repeats") << QList<qint16>{5, 3, 5, -1, 3} << QList<qint16>{-1, 3, 5};
        QTest::newRow("empty") << QList<qint16>() << QList<qint16>();
        QTest::newRow("sorted") << QList<qint16>{1, 2, 32512} << QList<qint16>{1, 2, 32512};
        // As unsigned numbers -32768 would be 32768 and come last; the values must be ordered as
        // signed ones.
        QTest::newRow("signed order") << QList<qint16>{qint16(-32768), 32767, 0, 32767}
                                      << QList<qint16>{qint16(-32768), 0, 32767};
    }

    void sortAndDeduplicate()
    {
        QFETCH(QList<qint16>, input);
        QFETCH(QList<qint16>, output);
        // The list is changed in place, so input holds the result afterwards.
        NetworkMessageType::sortAndDeduplicate(input);
        QCOMPARE(input, output);
    }
};

// No window system is needed, so the test runs with a core application. The moc file below is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(NetworkMessageTypeTest)
#include "NetworkMessageTypeTest.moc"
