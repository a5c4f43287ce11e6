/*
 * Checks how three enumeration classes turn stored numbers into values, values into names, and
 * list all their values, and which user status changes are allowed. The first three checks share
 * one table of probes. Each row names its class in the first column, and the shared routines in
 * EnumClassTest do the comparing. The status transitions and the ordering are tested directly on
 * the classes. Where a row has a log column, it lists the exact messages expected, so a missing or
 * an extra message fails the row too.
 */
#include "EnumClassProbe.h"
#include "PermissionState.h"
#include "UserPropertyKey.h"
#include "UserStatus.h"

#include <QTest>

namespace {

// The keys must be spelled exactly like the class names in the first column of the data rows. The
// table is a function-local static: it is built at the first call, and the returned reference
// stays valid for every later test function.
const EnumClassProbes &enumerationClassProbes()
{
    static const EnumClassProbes table{
        {QStringLiteral("UserStatus"), EnumClassProbe::withAllValues<UserStatus>()},
        {QStringLiteral("PermissionState"), EnumClassProbe::withAllValues<PermissionState>()},
        {QStringLiteral("UserPropertyKey"), EnumClassProbe::withAllValues<UserPropertyKey>()},
    };
    return table;
}

} // namespace

class EnumerationClassesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot named like the test plus "_data" first, then runs the test once per
    // row. Values must be streamed in the order in which the columns were added: class name,
    // number given, number expected, expected log lines.
    void fromInt_data()
    {
        EnumClassTest::addFromIntColumns();
        const QStringList none;
        QTest::newRow("UserStatus 0") << "UserStatus" << 0 << 0 << none;
        QTest::newRow("UserStatus 1") << "UserStatus" << 1 << 1 << none;
        QTest::newRow("UserStatus 2") << "UserStatus" << 2 << 2 << none;
        // An unknown user status falls back to 1, which is Suspended and not Active, and logs one
        // critical line with the number it was given.
        QTest::newRow("UserStatus 7") << "UserStatus" << 7 << 1 << QStringList{"critical Unexpected intValue: 7"};
        QTest::newRow("UserStatus -1") << "UserStatus" << -1 << 1 << QStringList{"critical Unexpected intValue: -1"};
        // A number is never cut to the member's width before it is checked.
        QTest::newRow("UserStatus 256") << "UserStatus" << 256 << 1 << QStringList{"critical Unexpected intValue: 256"};
        QTest::newRow("PermissionState 0") << "PermissionState" << 0 << 0 << none;
        QTest::newRow("PermissionState 1") << "PermissionState" << 1 << 1 << none;
        QTest::newRow("PermissionState 2") << "PermissionState" << 2 << 2 << none;
        // The fallback of this class is 2, Inherited, so an unknown number neither grants nor
        // denies by itself.
        QTest::newRow("PermissionState 3") << "PermissionState" << 3 << 2 << QStringList{"critical Unexpected intValue: 3"};
        QTest::newRow("PermissionState -128") << "PermissionState" << -128 << 2 << QStringList{"critical Unexpected intValue: -128"};
        // The low byte of 257 is 1, which would read as Granted if the number were narrowed first.
        // The expected 2 shows that the whole int is checked.
        QTest::newRow("PermissionState 257") << "PermissionState" << 257 << 2 << QStringList{"critical Unexpected intValue: 257"};
        QTest::newRow("UserPropertyKey 0") << "UserPropertyKey" << 0 << 0 << none;
        QTest::newRow("UserPropertyKey 14") << "UserPropertyKey" << 14 << 14 << none;
        QTest::newRow("UserPropertyKey 17") << "UserPropertyKey" << 17 << 17 << none;
        // The known keys run from 0 to 17, so 18 is the first number past the end. A new key with
        // that number needs this row, and the list in allValues_data, to change.
        QTest::newRow("UserPropertyKey 18") << "UserPropertyKey" << 18 << 0 << QStringList{"critical Unexpected intValue: 18"};
        QTest::newRow("UserPropertyKey -1") << "UserPropertyKey" << -1 << 0 << QStringList{"critical Unexpected intValue: -1"};
        // 65537 is 65536 + 1, so cutting it to 16 bits would give the valid key 1. It has to end
        // as 0, Undefined.
        QTest::newRow("UserPropertyKey 65537") << "UserPropertyKey" << 65537 << 0 << QStringList{"critical Unexpected intValue: 65537"};
    }

    void fromInt() { EnumClassTest::fromInt(enumerationClassProbes()); }

    void name_data()
    {
        EnumClassTest::addNameColumns();
        const QStringList none;
        QTest::newRow("UserStatus 0") << "UserStatus" << 0 << "Active" << none;
        QTest::newRow("UserStatus 1") << "UserStatus" << 1 << "Suspended" << none;
        QTest::newRow("UserStatus 2") << "UserStatus" << 2 << "DeletionInProgress" << none;
        // Asking for a name does not apply the fallback of fromInt: an unknown value keeps its
        // number, and the name is that number as text. The log line quotes it because it is a
        // string there.
        QTest::newRow("UserStatus 9") << "UserStatus" << 9 << "9" << QStringList{"critical Unexpected m_value: \"9\""};
        QTest::newRow("UserStatus -3") << "UserStatus" << -3 << "-3" << QStringList{"critical Unexpected m_value: \"-3\""};
        QTest::newRow("PermissionState 0") << "PermissionState" << 0 << "Denied" << none;
        QTest::newRow("PermissionState 1") << "PermissionState" << 1 << "Granted" << none;
        QTest::newRow("PermissionState 2") << "PermissionState" << 2 << "Inherited" << none;
        QTest::newRow("PermissionState 3") << "PermissionState" << 3 << "3" << QStringList{"critical Unexpected m_value: \"3\""};
        QTest::newRow("UserPropertyKey 0") << "UserPropertyKey" << 0 << "Undefined" << none;
        QTest::newRow("UserPropertyKey 15") << "UserPropertyKey" << 15 << "IsUserForcedToChangeItsPassword" << none;
        QTest::newRow("UserPropertyKey 17") << "UserPropertyKey" << 17 << "UserAvatar" << none;
        QTest::newRow("UserPropertyKey 300") << "UserPropertyKey" << 300 << "300" << QStringList{"critical Unexpected m_value: \"300\""};
    }

    void name() { EnumClassTest::name(enumerationClassProbes()); }

    // The lists are compared with the numbers the class reports, so a value added to or dropped
    // from a class has to be changed here as well.
    void allValues_data()
    {
        EnumClassTest::addAllValuesColumns();
        QTest::newRow("UserStatus") << "UserStatus" << QList<int>{0, 1, 2};
        QTest::newRow("PermissionState") << "PermissionState" << QList<int>{0, 1, 2};
        QTest::newRow("UserPropertyKey") << "UserPropertyKey"
                                         << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    }

    void allValues() { EnumClassTest::allValues(enumerationClassProbes()); }

    void userStatusTransitions_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("next");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        // The nine rows from here cover every pair of the three statuses. Staying in the same
        // status does not count as a transition and is refused.
        QTest::newRow("active to active") << 0 << 0 << false << none;
        QTest::newRow("active to suspended") << 0 << 1 << true << none;
        QTest::newRow("active to deletion") << 0 << 2 << true << none;
        QTest::newRow("suspended to active") << 1 << 0 << true << none;
        QTest::newRow("suspended to suspended") << 1 << 1 << false << none;
        QTest::newRow("suspended to deletion") << 1 << 2 << true << none;
        // A user whose deletion is in progress cannot become active directly. The way back is 2 to
        // 1, Suspended, and then 1 to 0, as the next row and "suspended to active" show.
        QTest::newRow("deletion to active") << 2 << 0 << false << none;
        QTest::newRow("deletion to suspended") << 2 << 1 << true << none;
        QTest::newRow("deletion to deletion") << 2 << 2 << false << none;
        // An unknown target is logged as newValue with a plain number, while an unknown current
        // status is logged as m_value with quotes.
        QTest::newRow("to an unknown status") << 0 << 3 << false << QStringList{"critical Unexpected newValue: 3"};
        QTest::newRow("to a negative status") << 1 << -1 << false << QStringList{"critical Unexpected newValue: -1"};
        QTest::newRow("from an unknown status") << 5 << 0 << false << QStringList{"critical Unexpected m_value: \"5\""};
    }

    void userStatusTransitions()
    {
        QFETCH(int, current);
        QFETCH(int, next);
        QFETCH(bool, allowed);
        QFETCH(QStringList, log);
        LogCapture capture;
        // The number is cast and not passed through fromInt, which would turn 5 into 1, Suspended.
        // The row "from an unknown status" would then test the allowed change from 1 to 0 and
        // never reach the unknown case.
        const UserStatus status(static_cast<UserStatus::Value>(current));
        QCOMPARE(status.isTransitionAllowed(static_cast<UserStatus::Value>(next)), allowed);
        QCOMPARE(capture.lines(), log);
    }

    void orderFollowsTheStoredNumber()
    {
        // FlatSet and sorting rely on this order.
        QVERIFY(UserStatus(UserStatus::Active) < UserStatus(UserStatus::Suspended));
        QVERIFY(PermissionState(PermissionState::Granted) > PermissionState(PermissionState::Denied));
        // The right side is a bare enumerator, so this also checks that an object can be compared
        // with one directly.
        QVERIFY(UserStatus::fromInt(2) == UserStatus::DeletionInProgress);
    }
};

// Provides a main function that needs no GUI. The class with Q_OBJECT is declared in this .cpp, so
// the moc output has to be included after it.
QTEST_GUILESS_MAIN(EnumerationClassesTest)
#include "EnumerationClassesTest.moc"
