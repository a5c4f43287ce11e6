/*
 * Checks the name that EngineEventType gives for each kind number, and the critical log line
 * expected for numbers outside the known range. name_data() fills the table, and name() passes the
 * probes to the shared EnumClassTest check. The first value of each row, "EngineEventType",
 * matches the key in the probe table.
 */
#include "EngineEventType.h"
#include "EnumClassProbe.h"

#include <QTest>

namespace {

// The table is a function-local static, built on first use, so it doesn't depend on the
// initialisation order of globals.
const EnumClassProbes &probes()
{
    static const EnumClassProbes table{
        {QStringLiteral("EngineEventType"), EnumClassProbe::of<EngineEventType>()},
    };
    return table;
}

} // namespace

class EngineEventTypeTest : public QObject
{
    Q_OBJECT

private slots:
    void name_data()
    {
        EnumClassTest::addNameColumns();
        const QStringList none;
        // The position is the kind number, from 0 for UserCreatedEngineEvent to 29 for
        // TextMessagesMarkedAsReadEngineEvent, so a name inserted in between shifts all those
        // after it.
        const char *const names[] = {
            "UserCreatedEngineEvent", "UserUpdatedEngineEvent", "UserDeletedEngineEvent",
            "UserPictureCreatedEngineEvent", "UserPictureChangedEngineEvent", "UserPictureDeletedEngineEvent",
            "RoomCreatedEngineEvent", "RoomUpdatedEngineEvent", "RoomDeletedEngineEvent",
            "ChatHistoryClearedEngineEvent", "UserToRoomRelationCreatedEngineEvent",
            "UserToRoomRelationUpdatedEngineEvent", "UserToRoomRelationDeletedEngineEvent",
            "TextMessagesCreatedEngineEvent", "TextMessagesUpdatedEngineEvent", "TextMessageDeletedEngineEvent",
            "AttachmentCreatedEngineEvent", "AttachmentUpdatedEngineEvent", "AttachmentDeletedEngineEvent",
            "AttachmentUploadTaskCreatedEngineEvent", "AttachmentUploadTaskUpdatedEngineEvent",
            "AttachmentUploadTaskDeletedEngineEvent", "AttachmentDownloadTaskCreatedEngineEvent",
            "AttachmentDownloadTaskUpdatedEngineEvent", "AttachmentDownloadTaskDeletedEngineEvent",
            "LocalDataItemCreatedEngineEvent", "LocalDataItemUpdatedEngineEvent", "LocalDataItemDeletedEngineEvent",
            "ServerPropertyChangedEngineEvent", "TextMessagesMarkedAsReadEngineEvent",
        };
        // Every kind in number order, the two that no class carries (3, 26) included.
        for (int value = 0; value < int(std::size(names)); ++value)
            QTest::addRow("%d", value) << "EngineEventType" << value << names[value] << none;
        // 30 is the first number past the last name: the number itself serves as the text, and one
        // critical line is expected.
        QTest::newRow("30") << "EngineEventType" << 30 << "30" << QStringList{"critical Unexpected m_value: \"30\""};
        QTest::newRow("-1") << "EngineEventType" << -1 << "-1" << QStringList{"critical Unexpected m_value: \"-1\""};
        // The member is 32 bits wide: a number beyond 8 or 16 bits is not cut to a known kind.
        QTest::newRow("65538") << "EngineEventType" << 65538 << "65538"
                               << QStringList{"critical Unexpected m_value: \"65538\""};
    }

    void name() { EnumClassTest::name(probes()); }
};

QTEST_GUILESS_MAIN(EngineEventTypeTest)
#include "EngineEventTypeTest.moc"
