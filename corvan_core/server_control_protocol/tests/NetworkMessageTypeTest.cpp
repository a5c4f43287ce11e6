/*
 * Checks the conversion from a number to a message type and from a type to its name, along with
 * what each logs. QTest runs each test slot once per row of the table its _data twin fills. A row
 * carries the expected log lines too, so a fallback that stays silent fails like a wrong result.
 */
#include "LogCapture.h"
#include "server_control_protocol/NetworkMessageType.h"

#include <QTest>

using corvan_server_control_protocol::NetworkMessageType;

class NetworkMessageTypeTest : public QObject
{
    Q_OBJECT

private slots:
    void fromInt16Value_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("log");
        for (const int value : {0, 1, 10, 11, 12, 13, 14})
            QTest::addRow("%d", value) << value << value << QStringList();
        // Neighbours of the known numbers, the far ends of the width, and a
        // number whose low byte alone would be a known type.
        for (const int value : {2, 9, 15, -1, -32768, 32767, 266})
            QTest::addRow("%d", value) << value << 0
                                       << QStringList{QStringLiteral("critical Unexpected value: %1").arg(value)};
    }

    void fromInt16Value()
    {
        QFETCH(int, input);
        QFETCH(int, expected);
        QFETCH(QStringList, log);
        // Must exist before the conversion runs; for a known number the captured list has to be
        // empty.
        LogCapture capture;
        // Every row fits in 16 bits, so the cast changes nothing: 266 (256 + 10) arrives whole and
        // must give 0, not 10.
        QCOMPARE(NetworkMessageType::fromInt16Value(qint16(input)).toInt(), expected);
        QCOMPARE(capture.lines(), log);
    }

    void name_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("0") << 0 << "Unknown" << QStringList();
        QTest::newRow("1") << 1 << "ServerErrorEvent" << QStringList();
        QTest::newRow("10") << 10 << "PingRequest" << QStringList();
        QTest::newRow("11") << 11 << "PingResponse" << QStringList();
        QTest::newRow("12") << 12 << "ServerInitialInfoRequest" << QStringList();
        QTest::newRow("13") << 13 << "ServerInitialInfoResponse" << QStringList();
        QTest::newRow("14") << 14 << "CreateOrUpdateAdminAccountCommand" << QStringList();
        QTest::newRow("7") << 7 << "7" << QStringList{"critical Unexpected m_value: 7"};
        // Cut to one signed byte, -300 would read as -44.
        QTest::newRow("-300") << -300 << "-300" << QStringList{"critical Unexpected m_value: -300"};
    }

    void name()
    {
        QFETCH(int, stored);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        // The cast skips fromInt16Value, which would turn 7 into 0 before name() saw it.
        QCOMPARE(NetworkMessageType(static_cast<NetworkMessageType::Value>(stored)).name(), expected);
        QCOMPARE(capture.lines(), log);
    }
};

QTEST_GUILESS_MAIN(NetworkMessageTypeTest)
#include "NetworkMessageTypeTest.moc"
