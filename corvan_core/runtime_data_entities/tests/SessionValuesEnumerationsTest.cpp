/*
 * Checks the numeric values, names and number conversions of two enumeration classes, ClientType
 * and PresenceStatus. The rows name the class as text, and a table of probes maps that text to the
 * class, so one shared test body serves both. Numbers without a matching value must become 0 when
 * converted, and must be logged. The mobile check stands apart, as it calls ClientType directly.
 */
#include "EnumClassProbe.h"
#include "ClientType.h"
#include "PresenceStatus.h"

#include <QTest>

namespace {

// The keys must match the class names in the first column of the rows below. A class added here
// also needs rows of its own, as the table by itself tests nothing.
const EnumClassProbes &sessionValueProbes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const EnumClassProbes table{
        {QStringLiteral("ClientType"), EnumClassProbe::of<ClientType>()},
        {QStringLiteral("PresenceStatus"), EnumClassProbe::of<PresenceStatus>()},
    };
    return table;
}

} // namespace

class SessionValuesEnumerationsTest : public QObject
{
    Q_OBJECT

private slots:
    void fromInt_data()
    {
        EnumClassTest::addFromIntColumns();
        // The value is streamed twice: once as the number to convert and once as the number
        // expected back.
        for (int value = 0; value <= 6; ++value)
            QTest::addRow("ClientType %d", value) << "ClientType" << value << value << QStringList();
        // 7 is one past the last value and -1 one before the first. 256 + 4 is 260, whose low byte
        // is 4: a conversion that cut the number to a byte before checking it would wrongly accept
        // it as Android.
        for (int value : {7, -1, 256 + 4})
            QTest::addRow("ClientType %d", value)
                << "ClientType" << value << 0 << QStringList{"critical Unexpected intValue: " + QString::number(value)};
        // The valid numbers have a gap, so a plain range check from 0 to 7 would not be enough.
        for (int value : {0, 1, 2, 3, 5, 6, 7})
            QTest::addRow("PresenceStatus %d", value) << "PresenceStatus" << value << value << QStringList();
        // There is no status 4.
        for (int value : {4, 8, -2, 256 + 2})
            QTest::addRow("PresenceStatus %d", value)
                << "PresenceStatus" << value << 0 << QStringList{"critical Unexpected intValue: " + QString::number(value)};
    }

    void fromInt() { EnumClassTest::fromInt(sessionValueProbes()); }

    void name_data()
    {
        EnumClassTest::addNameColumns();
        const QStringList none;
        QTest::newRow("ClientType 0") << "ClientType" << 0 << "Unknown" << none;
        QTest::newRow("ClientType 1") << "ClientType" << 1 << "Windows" << none;
        QTest::newRow("ClientType 2") << "ClientType" << 2 << "MacOS" << none;
        QTest::newRow("ClientType 3") << "ClientType" << 3 << "LinuxDesktop" << none;
        QTest::newRow("ClientType 4") << "ClientType" << 4 << "Android" << none;
        QTest::newRow("ClientType 5") << "ClientType" << 5 << "iOS" << none;
        QTest::newRow("ClientType 6") << "ClientType" << 6 << "Web" << none;
        // Logged as a number, not as quoted text.
        QTest::newRow("ClientType 9") << "ClientType" << 9 << "9" << QStringList{"critical Unexpected m_value: 9"};
        // fromInt() would have turned -5 into 0 and so into "Unknown". Expecting "-5" shows that
        // name() has to cope with a value that did not pass that check.
        QTest::newRow("ClientType -5") << "ClientType" << -5 << "-5" << QStringList{"critical Unexpected m_value: -5"};
        QTest::newRow("PresenceStatus 0") << "PresenceStatus" << 0 << "Undefined" << none;
        QTest::newRow("PresenceStatus 1") << "PresenceStatus" << 1 << "Offline" << none;
        QTest::newRow("PresenceStatus 2") << "PresenceStatus" << 2 << "Available" << none;
        QTest::newRow("PresenceStatus 3") << "PresenceStatus" << 3 << "Away" << none;
        QTest::newRow("PresenceStatus 5") << "PresenceStatus" << 5 << "BusyWorking" << none;
        QTest::newRow("PresenceStatus 6") << "PresenceStatus" << 6 << "Sleeping" << none;
        QTest::newRow("PresenceStatus 7") << "PresenceStatus" << 7 << "BusyMeeting" << none;
        // The log text differs from that of ClientType, "Unhandled case" against "Unexpected
        // m_value", so the expected lines cannot be shared between the classes.
        QTest::newRow("PresenceStatus 4") << "PresenceStatus" << 4 << "4" << QStringList{"critical Unhandled case: 4"};
        QTest::newRow("PresenceStatus -1") << "PresenceStatus" << -1 << "-1" << QStringList{"critical Unhandled case: -1"};
    }

    void name() { EnumClassTest::name(sessionValueProbes()); }

    void isMobile_data()
    {
        QTest::addColumn<int>("clientType");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("Unknown") << 0 << false;
        QTest::newRow("Windows") << 1 << false;
        QTest::newRow("MacOS") << 2 << false;
        QTest::newRow("LinuxDesktop") << 3 << false;
        QTest::newRow("Android") << 4 << true;
        QTest::newRow("iOS") << 5 << true;
        QTest::newRow("Web") << 6 << false;
    }

    void isMobile()
    {
        QFETCH(int, clientType);
        QFETCH(bool, mobile);
        // The conversion maps numbers outside 0 to 6 to 0, so such a row would test Unknown and
        // not the number it gives.
        QCOMPARE(ClientType::fromInt(clientType).isMobile(), mobile);
    }
};

QTEST_GUILESS_MAIN(SessionValuesEnumerationsTest)
#include "SessionValuesEnumerationsTest.moc"
