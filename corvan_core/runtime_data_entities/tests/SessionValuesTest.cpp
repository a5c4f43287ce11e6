/*
 * Checks the debug text of UserSessionInfo, and the comparison, null value and debug text of
 * UserIntercomSummary. Most summary checks start from one shared constant whose room lists are
 * deliberately unsorted and hold a repeat. The inequality rows compare it with summaries that
 * differ in one respect or just in how their lists were written.
 */
#include "UserIntercomSummary.h"
#include "UserSessionInfo.h"

#include <QTest>

// Both types are used as test data columns, which QTest allows just for types known to the
// meta-type system.
Q_DECLARE_METATYPE(UserIntercomSummary)
Q_DECLARE_METATYPE(UserSessionInfo)

namespace {

// User 7 with rooms, in parameter order, to receive audio from, stream audio to, receive camera
// from and stream camera to. Kept as sets, {3, 1} becomes {1,3} and {4, 2, 4} becomes {2,4}.
// Changing these numbers affects the inequality rows and the debug text below.
const UserIntercomSummary Summary(7, {3, 1}, {1}, {}, {4, 2, 4});

} // namespace

class SessionValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void sessionInfoDebugText_data()
    {
        QTest::addColumn<UserSessionInfo>("info");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << UserSessionInfo() << "UserSessionInfo[Null]";
        // The client type as its number; the address most significant byte first.
        QTest::newRow("web session")
            << UserSessionInfo(QByteArray::fromHex("00abcdef"), 1700000000123, 0xc0a80001, ClientType::Web)
            << "UserSessionInfo[m_userSessionIdHash=00abcdef, m_userSessionCreatedUtcInMillis=1700000000123, "
               "m_clientIpV4Address=192.168.0.1, m_clientType=6]";
        QTest::newRow("extreme address") << UserSessionInfo(QByteArray(), 0, 0xff00000a, ClientType::Unknown)
                                         << "UserSessionInfo[m_userSessionIdHash=, m_userSessionCreatedUtcInMillis=0, "
                                            "m_clientIpV4Address=255.0.0.10, m_clientType=0]";
    }

    void sessionInfoDebugText()
    {
        QFETCH(UserSessionInfo, info);
        QFETCH(QString, expected);
        QCOMPARE(info.toString(), expected);
    }

    void intercomSummaryInequality_data()
    {
        QTest::addColumn<UserIntercomSummary>("other");
        QTest::addColumn<bool>("differ");
        QTest::newRow("copy") << UserIntercomSummary(Summary) << false;
        // The sets are compared after sorting and dropping repeats.
        QTest::newRow("same sets given in another order") << UserIntercomSummary(7, {1, 3, 3}, {1}, {}, {2, 4}) << false;
        QTest::newRow("other user") << UserIntercomSummary(8, {1, 3}, {1}, {}, {2, 4}) << true;
        QTest::newRow("one more room to receive audio from") << UserIntercomSummary(7, {1, 3, 5}, {1}, {}, {2, 4}) << true;
        QTest::newRow("one room less to stream audio to") << UserIntercomSummary(7, {1, 3}, {}, {}, {2, 4}) << true;
        QTest::newRow("one more room to receive camera from") << UserIntercomSummary(7, {1, 3}, {1}, {9}, {2, 4}) << true;
        QTest::newRow("other room to stream camera to") << UserIntercomSummary(7, {1, 3}, {1}, {}, {2, 5}) << true;
        // The same room ids with the two audio directions exchanged. A comparison that pooled the
        // ids or mixed up the two sets would miss this.
        QTest::newRow("sets swapped") << UserIntercomSummary(7, {1}, {1, 3}, {}, {2, 4}) << true;
        QTest::newRow("null") << UserIntercomSummary() << true;
    }

    void intercomSummaryInequality()
    {
        QFETCH(UserIntercomSummary, other);
        QFETCH(bool, differ);
        QCOMPARE(Summary != other, differ);
        // Asked from both sides, so that an operator that looks at just one operand's extra rooms
        // is caught.
        QCOMPARE(other != Summary, differ);
    }

    void intercomSummaryNullValue()
    {
        const UserIntercomSummary summary;
        QVERIFY(summary.isNull());
        // The getters can be called on a null summary and give 0 and empty lists.
        QCOMPARE(summary.userId(), 0);
        QVERIFY(summary.roomIdsToReceiveAudioFrom().list().isEmpty());
        QVERIFY(summary.roomIdsToStreamCameraTo().list().isEmpty());
        QVERIFY(!(summary != UserIntercomSummary()));
        // User 0 with four empty sets has the same contents as the null value, so the null flag
        // itself must take part in the comparison.
        QVERIFY(UserIntercomSummary() != UserIntercomSummary(0, {}, {}, {}, {}));
    }

    void intercomSummaryDebugText()
    {
        QCOMPARE(UserIntercomSummary().toString(), QStringLiteral("UserIntercomSummary[Null]"));
        // The lists print sorted and without the repeated 4, which shows that the stored value is
        // already put in order and not just the comparison.
        QCOMPARE(Summary.toString(),
                 QStringLiteral("UserIntercomSummary[m_userId=7, m_roomIdsToReceiveAudioFrom.list()={1,3}, "
                                "m_roomIdsToStreamAudioTo.list()={1}, m_roomIdsToReceiveCameraFrom.list()={}, "
                                "m_roomIdsToStreamCameraTo.list()={2,4}]"));
    }
};

QTEST_GUILESS_MAIN(SessionValuesTest)
#include "SessionValuesTest.moc"
