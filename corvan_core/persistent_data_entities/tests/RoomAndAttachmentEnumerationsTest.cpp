/*
 * Checks the number and name conversions of five enumeration classes with one shared set of test
 * bodies. The probe table gives EnumClassTest access to each class under its name, and the data
 * slots supply rows that carry the same name, a number, the expected result and the expected log
 * lines. Numbers that a class does not know must produce a fallback or a plain number as text,
 * together with exactly one critical line. The wording of that line differs between the classes,
 * so it is part of the expected data.
 */
#include "AttachmentDownloadTaskState.h"
#include "AttachmentState.h"
#include "AttachmentUploadTaskState.h"
#include "EnumClassProbe.h"
#include "LocalDataItemDataType.h"
#include "RoomType.h"

#include <QTest>

namespace {

const EnumClassProbes &roomAndAttachmentProbes()
{
    // Built once on the first call and shared by both tests. The strings must match the class
    // names used in the data rows below.
    static const EnumClassProbes table{
        {QStringLiteral("RoomType"), EnumClassProbe::of<RoomType>()},
        {QStringLiteral("AttachmentState"), EnumClassProbe::of<AttachmentState>()},
        {QStringLiteral("AttachmentUploadTaskState"), EnumClassProbe::of<AttachmentUploadTaskState>()},
        {QStringLiteral("AttachmentDownloadTaskState"), EnumClassProbe::of<AttachmentDownloadTaskState>()},
        {QStringLiteral("LocalDataItemDataType"), EnumClassProbe::of<LocalDataItemDataType>()},
    };
    return table;
}

// One row per number; rejected numbers expect the fallback and one line.
void addFromIntRows(const char *className, const QList<int> &accepted, const QList<int> &rejected, int fallback,
                    const char *logText)
{
    // An accepted number is expected back unchanged and with an empty log.
    for (int value : accepted)
        QTest::addRow("%s %d", className, value) << className << value << value << QStringList();
    // A rejected number yields the fallback, and the log line quotes the number that was passed
    // in, not the fallback: RoomType 256 gives 0 and "critical Unexpected value: 256".
    for (int value : rejected) {
        QTest::addRow("%s %d", className, value)
            << className << value << fallback << QStringList{QStringLiteral("critical %1 %2").arg(logText).arg(value)};
    }
}

} // namespace

class RoomAndAttachmentEnumerationsTest : public QObject
{
    Q_OBJECT

private slots:
    void fromInt_data()
    {
        // Qt Test needs the columns defined before the first row is added.
        EnumClassTest::addFromIntColumns();
        // Rejected: the numbers next to each value, a negative one, and
        // numbers beyond a byte that would match a value if cut to 8 bits.
        addFromIntRows("RoomType", {0, 1}, {2, -1, 256, 257}, 0, "Unexpected value:");
        // The valid numbers have gaps, so a plain range check would wrongly accept 6 or 10. The
        // fallback is 1 because 0 is not a value here, and 271 is 256 + 15, which cut to 8 bits
        // would pass as 15.
        addFromIntRows("AttachmentState", {1, 5, 7, 8, 9, 12, 13, 14, 15}, {0, 2, 4, 6, 10, 11, 16, -1, 271}, 1,
                       "Unexpected intValue:");
        // 258 is 256 + 2 and would pass as 2 if cut to 8 bits.
        addFromIntRows("AttachmentUploadTaskState", {1, 2}, {0, 3, -1, 258}, 1, "Unexpected value:");
        // 259 is 256 + 3, the same check for the highest value of this class.
        addFromIntRows("AttachmentDownloadTaskState", {1, 2, 3}, {0, 4, -2, 259}, 1, "Unexpected value:");
        addFromIntRows("LocalDataItemDataType", {0, 1, 2}, {3, -1, 257}, 0, "Unexpected value:");
    }

    void fromInt() { EnumClassTest::fromInt(roomAndAttachmentProbes()); }

    void name_data()
    {
        EnumClassTest::addNameColumns();
        const QStringList none;
        QTest::newRow("RoomType 0") << "RoomType" << 0 << "Private" << none;
        QTest::newRow("RoomType 1") << "RoomType" << 1 << "Public" << none;
        // An unknown number is kept rather than replaced by the fallback: its name is the number
        // as text, and the log shows that text in quotes.
        QTest::newRow("RoomType 7") << "RoomType" << 7 << "7" << QStringList{"critical Unexpected m_value: \"7\""};
        QTest::newRow("RoomType -4") << "RoomType" << -4 << "-4" << QStringList{"critical Unexpected m_value: \"-4\""};
        const char *const states[] = {"Initial", "ChecksumCalculationOnClientSideInProgress",
                                      "ChecksumCalculationOnClientSideFailed", "UploadFromClientToServerInProgress",
                                      "UploadFromClientToServerFailed", "ChecksumVerificationOnServerSideInProgress",
                                      "ChecksumVerificationOnServerSideMismatch", "ChecksumVerificationOnServerSideFailed",
                                      "ReadyForDownloadFromServerToClient"};
        // Runs parallel to the names above: entry i of both arrays describes the same state.
        // Adding a state means extending both arrays and the loop bound of 9.
        const int stateValues[] = {1, 5, 7, 8, 9, 12, 13, 14, 15};
        for (int i = 0; i < 9; ++i)
            QTest::addRow("AttachmentState %d", stateValues[i]) << "AttachmentState" << stateValues[i] << states[i] << none;
        // This class logs the stored value as a number, without quotes.
        QTest::newRow("AttachmentState 6") << "AttachmentState" << 6 << "6" << QStringList{"critical Unexpected m_value: 6"};
        QTest::newRow("AttachmentState -9") << "AttachmentState" << -9 << "-9"
                                            << QStringList{"critical Unexpected m_value: -9"};
        QTest::newRow("AttachmentUploadTaskState 1") << "AttachmentUploadTaskState" << 1 << "Active" << none;
        QTest::newRow("AttachmentUploadTaskState 2") << "AttachmentUploadTaskState" << 2 << "Paused" << none;
        QTest::newRow("AttachmentUploadTaskState 3") << "AttachmentUploadTaskState" << 3 << "3"
                                                     << QStringList{"critical Unexpected m_value: \"3\""};
        QTest::newRow("AttachmentDownloadTaskState 1") << "AttachmentDownloadTaskState" << 1 << "Active" << none;
        QTest::newRow("AttachmentDownloadTaskState 2") << "AttachmentDownloadTaskState" << 2 << "Paused" << none;
        QTest::newRow("AttachmentDownloadTaskState 3") << "AttachmentDownloadTaskState" << 3 << "Completed" << none;
        // 0 has no name in this class, unlike in RoomType and LocalDataItemDataType, so it is
        // reported like any other unknown number.
        QTest::newRow("AttachmentDownloadTaskState 0") << "AttachmentDownloadTaskState" << 0 << "0"
                                                       << QStringList{"critical Unexpected m_value: \"0\""};
        QTest::newRow("LocalDataItemDataType 0") << "LocalDataItemDataType" << 0 << "Undefined" << none;
        QTest::newRow("LocalDataItemDataType 1") << "LocalDataItemDataType" << 1 << "TextMessagesReadTimestamps" << none;
        QTest::newRow("LocalDataItemDataType 2") << "LocalDataItemDataType" << 2 << "StorageCache" << none;
        QTest::newRow("LocalDataItemDataType 3") << "LocalDataItemDataType" << 3 << "3"
                                                 << QStringList{"critical Unexpected m_value: \"3\""};
    }

    void name() { EnumClassTest::name(roomAndAttachmentProbes()); }
};

QTEST_GUILESS_MAIN(RoomAndAttachmentEnumerationsTest)
#include "RoomAndAttachmentEnumerationsTest.moc"
