/*
 * Qt Test tables for remote control, camera snapshots and room invitations. Expected bytes are put
 * together from a two-byte message header and the item_bytes builders, in the order in which the
 * fields travel. The write rows also feed copyAndCompress, while the decode tables take the items
 * without a header and compare with an expected message, a null one when decoding fails. The
 * errorReply rows check the answer that refuses a request. MessageTableTest holds the shared
 * checks, so this class mostly supplies rows.
 */
#include "client_server_protocol/AcceptInviteRequest.h"
#include "client_server_protocol/CameraSnapshotBroadcast.h"
#include "client_server_protocol/DeclineInviteRequest.h"
#include "client_server_protocol/InviteAcceptedEvent.h"
#include "client_server_protocol/InviteDeclinedEvent.h"
#include "client_server_protocol/InviteReceivedEvent.h"
#include "client_server_protocol/RemoteControlEnabledEvent.h"
#include "client_server_protocol/RemoteUserInputEvent.h"
#include "client_server_protocol/SendInviteRequest.h"
#include "client_server_protocol/SetRemoteControlEnabledRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;

namespace {

// Builds the request by decoding its items, with the request id 7 and room 8 fixed. The ids go
// through the same sorting and removal of repeats as received ones, so {9, 4, 9} gives a request
// for 4 and 9. Rows using this helper must expect the id 7.
MessagePtr remoteControlGrant(const QList<qint64> &userIds)
{
    return decoded<SetRemoteControlEnabledRequest>(int32(7) + int64(8) + int64List(userIds));
}

// Builds the event directly from its fields: user 3 allows the given users in room 8. The order of
// the first two arguments matters, as both are qint64 and a swap would still compile.
MessagePtr remoteControlEnabled(const FlatSet<qint64> &userIds)
{
    return makeMessage<RemoteControlEnabledEvent>(qint64(3), qint64(8), userIds);
}

} // namespace

class RemoteControlAndInviteMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // Labelled "isNull()", the flag is printed always, also for null.
        QTest::newRow("grant") << remoteControlGrant({9, 4, 9}) << hex("0501") + int32(7) + int64(8) + int64List({4, 9})
                               << "SetRemoteControlEnabledRequest[isNull()=false, requestId()=7, m_roomId=8, "
                                  "m_enabledUserIds=[4,9]]";
        // An empty list is a real request that leaves nobody enabled; isNull()=false sets it apart
        // from the null one below.
        QTest::newRow("grants withdrawn")
            << remoteControlGrant({}) << hex("0501") + int32(7) + int64(8) + int64List({})
            << "SetRemoteControlEnabledRequest[isNull()=false, requestId()=7, m_roomId=8, m_enabledUserIds=[]]";
        // A null grant can still be written: the request id is 0, but the room is -1.
        QTest::newRow("null grant")
            << makeMessage<SetRemoteControlEnabledRequest>() << hex("0501") + int32(0) + int64(-1) + int64List({})
            << "SetRemoteControlEnabledRequest[isNull()=true, requestId()=0, m_roomId=-1, m_enabledUserIds=[]]";
        // A successful answer carries an empty byte array where the error would be.
        QTest::newRow("grant answer") << makeMessage<SetRemoteControlEnabledResponse>(7, ResponseError())
                                      << hex("0601") + int32(7) + byteArray({})
                                      << "SetRemoteControlEnabledResponse[" + NoErrorText + "]";
        QTest::newRow("enabled") << remoteControlEnabled({4, 9}) << hex("0701") + int64(3) + int64(8) + int64List({4, 9})
                                 << "RemoteControlEnabledEvent[isNull()=false, m_allowerUserId=3, m_roomId=8, "
                                    "m_enabledUserIds=[4,9]]";
        // Neither the allower -1 nor an empty set makes the event null, so a receiver must handle
        // -1 as a valid value here.
        QTest::newRow("enabled by a gone session")
            << makeMessage<RemoteControlEnabledEvent>(qint64(-1), qint64(8), FlatSet<qint64>())
            << hex("0701") + int64(-1) + int64(8) + int64List({})
            << "RemoteControlEnabledEvent[isNull()=false, m_allowerUserId=-1, m_roomId=8, m_enabledUserIds=[]]";
        // The null event differs from the row above in its bytes by the room, which is -1 as well.
        QTest::newRow("null enabled")
            << makeMessage<RemoteControlEnabledEvent>() << hex("0701") + int64(-1) + int64(-1) + int64List({})
            << "RemoteControlEnabledEvent[isNull()=true, m_allowerUserId=-1, m_roomId=-1, m_enabledUserIds=[]]";

        const QByteArray input(12, 'k');
        // The input is opaque to the message: it is written as it is, and the text shows just its
        // size of 12.
        QTest::newRow("remote input") << makeMessage<RemoteUserInputEvent>(qint64(8), qint64(4), qint64(3), input)
                                      << hex("ab00") + int64(8) + int64(4) + int64(3) + byteArray(input)
                                      << "RemoteUserInputEvent[m_roomId=8, m_masterUserId=4, m_slaveUserId=3, "
                                         "m_eventData=QByteArray[size=12]]";
        // All three ids default to -1, and the text is the short Null form instead of the fields.
        QTest::newRow("null remote input")
            << makeMessage<RemoteUserInputEvent>() << hex("ab00") + int64(-1) + int64(-1) + int64(-1) + byteArray({})
            << "RemoteUserInputEvent[Null]";
        // Long, but never compressed.
        const QByteArray image(4000, 'j');
        // The text gives the size of the image, not its 4000 bytes, which keeps log lines short.
        QTest::newRow("camera snapshot") << makeMessage<CameraSnapshotBroadcast>(qint64(3), image)
                                         << hex("3300") + int64(3) + byteArray(image)
                                         << "CameraSnapshotBroadcast[m_userId=3, m_cameraSnapshotImageData.size()=4000]";
        // The user id of a null snapshot is 0, not the -1 of a null remote input, so the defaults
        // cannot be shared between these messages.
        QTest::newRow("null camera snapshot") << makeMessage<CameraSnapshotBroadcast>()
                                              << hex("3300") + int64(0) + byteArray({}) << "CameraSnapshotBroadcast[Null]";

        // The ids in the invitation rows fit one exchange in which user 3 invites user 4 to room
        // 8. The sender's request names the recipient 4.
        QTest::newRow("invite") << decoded<SendInviteRequest>(int32(7) + int64(8) + int64(4))
                                << hex("f800") + int32(7) + int64(8) + int64(4)
                                << "SendInviteRequest[requestId()=7, m_roomId=8, m_recipientUserId=4]";
        // Null invitation messages write 0 for their ids, while the null grant above uses -1 for
        // the room.
        QTest::newRow("null invite") << makeMessage<SendInviteRequest>() << hex("f800") + int32(0) + int64(0) + int64(0)
                                     << "SendInviteRequest[Null]";
        // The refusal is nested: an Int8 item with the code 1, CommonError, and a String item with
        // the text, both inside one byte array.
        QTest::newRow("invite refused")
            << makeMessage<SendInviteResponse>(7, Refused)
            << hex("f900") + int32(7) + byteArray(int8(1) + string("Permission denied."))
            << "SendInviteResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=Permission denied.]]";
        // The event names the sender 3, where the request that starts the exchange names the
        // recipient.
        QTest::newRow("invite received") << makeMessage<InviteReceivedEvent>(qint64(8), qint64(3))
                                         << hex("fa00") + int64(8) + int64(3)
                                         << "InviteReceivedEvent[m_roomId=8, m_senderUserId=3]";
        // Accepting names the room and the sender, the same pair as in the received event.
        QTest::newRow("accept invite") << decoded<AcceptInviteRequest>(int32(7) + int64(8) + int64(3))
                                       << hex("fb00") + int32(7) + int64(8) + int64(3)
                                       << "AcceptInviteRequest[requestId()=7, m_roomId=8, m_senderUserId=3]";
        QTest::newRow("accept invite answer") << makeMessage<AcceptInviteResponse>(7, ResponseError())
                                              << hex("fc00") + int32(7) + byteArray({})
                                              << "AcceptInviteResponse[" + NoErrorText + "]";
        // The second id is the recipient again, 4, the user who accepted. Mixing up sender and
        // recipient gives no type error, since both are Int64.
        QTest::newRow("invite accepted") << makeMessage<InviteAcceptedEvent>(qint64(8), qint64(4))
                                         << hex("fd00") + int64(8) + int64(4)
                                         << "InviteAcceptedEvent[m_roomId=8, m_recipientUserId=4]";
        QTest::newRow("decline invite") << decoded<DeclineInviteRequest>(int32(7) + int64(8) + int64(3))
                                        << hex("fe00") + int32(7) + int64(8) + int64(3)
                                        << "DeclineInviteRequest[requestId()=7, m_roomId=8, m_senderUserId=3]";
        QTest::newRow("decline invite answer") << makeMessage<DeclineInviteResponse>(7, ResponseError())
                                               << hex("ff00") + int32(7) + byteArray({})
                                               << "DeclineInviteResponse[" + NoErrorText + "]";
        // The header 0001 is 0x0100, the number after ff00 (0x00ff) of the decline answer; the low
        // byte comes first.
        QTest::newRow("invite declined") << makeMessage<InviteDeclinedEvent>(qint64(8), qint64(4))
                                         << hex("0001") + int64(8) + int64(4)
                                         << "InviteDeclinedEvent[m_roomId=8, m_recipientUserId=4]";
        QTest::newRow("null invite declined") << makeMessage<InviteDeclinedEvent>() << hex("0001") + int64(0) + int64(0)
                                              << "InviteDeclinedEvent[Null]";

        // Long enough to be compressed.
        QList<qint64> many;
        // The ids are added from 40 down to 1, so the row also fails if the request keeps the
        // order it was given.
        for (qint64 id = 40; id >= 1; --id)
            many.append(id);
        // Copying through the reverse iterators gives 1 to 40, the order expected in the bytes and
        // in the text below.
        QList<qint64> ascending(many.crbegin(), many.crend());
        QStringList ids;
        for (qint64 id : ascending)
            ids.append(QString::number(id));
        QTest::newRow("forty users enabled")
            << remoteControlGrant(many) << hex("0501") + int32(7) + int64(8) + int64List(ascending)
            << "SetRemoteControlEnabledRequest[isNull()=false, requestId()=7, m_roomId=8, m_enabledUserIds=["
                   + ids.join(QLatin1Char(',')) + "]]";
    }
    void write() { MessageTableTest::write(); }
    // Qt Test finds the table by the slot's name, so this forwards to the write rows; a row added
    // there is tested here as well.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    void grant_data()
    {
        // The columns for decoding are the item bytes, the expected message and the expected log
        // lines.
        MessageTableTest::addDecodeColumns();
        QTest::newRow("9, 4, 9: 4, 9") << int32(7) + int64(8) + int64List({9, 4, 9}) << remoteControlGrant({4, 9})
                                       << QStringList();
        // An empty list must not be taken for a missing one: this decodes without a log line,
        // whereas the next row is rejected.
        QTest::newRow("nobody: not null") << int32(7) + int64(8) + int64List({}) << remoteControlGrant({})
                                          << QStringList();
        // On failure the result is a null request, and the request id 7 that was already readable
        // is not kept.
        QTest::newRow("users missing") << int32(7) + int64(8) << makeMessage<SetRemoteControlEnabledRequest>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:8]\""};
        // An Int32 is not widened to Int64, even though the value 8 would fit.
        QTest::newRow("Int32 room") << int32(7) + int32(8) + int64List({4}) << makeMessage<SetRemoteControlEnabledRequest>()
                                    << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:8, Int64List(1)[4]]\""};
    }
    void grant() { MessageTableTest::decode<SetRemoteControlEnabledRequest>(); }

    // A refused event logs its reader's error alone: no "Wrong args:", no
    // argument list.
    void enabled_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("9, 4, 9: 4, 9") << int64(3) + int64(8) + int64List({9, 4, 9}) << remoteControlEnabled({4, 9})
                                       << QStringList();
        // Items are numbered from 0, so the room is 1. The list at index 2 is missing too, but
        // reading stops at the first failure and logs one line.
        QTest::newRow("room missing") << int64(3) << makeMessage<RemoteControlEnabledEvent>()
                                      << QStringList{"critical \"Cannot read qint64 by index 1\""};
        // The wrong type at index 0 is reported the same way as a missing item, and the valid
        // items after it do not save the event.
        QTest::newRow("Int32 allower") << int32(3) + int64(8) + int64List({4}) << makeMessage<RemoteControlEnabledEvent>()
                                       << QStringList{"critical \"Cannot read qint64 by index 0\""};
        QTest::newRow("list missing") << int64(3) + int64(8) << makeMessage<RemoteControlEnabledEvent>()
                                      << QStringList{"critical \"Cannot read QList<qint64> by index 2\""};
    }
    void enabled() { MessageTableTest::decode<RemoteControlEnabledEvent>(); }

    void remoteInput_data()
    {
        MessageTableTest::addDecodeColumns();
        // Empty input is valid and gives an event that keeps its three ids, not a null one.
        QTest::newRow("empty input") << int64(8) + int64(4) + int64(3) + byteArray({})
                                     << makeMessage<RemoteUserInputEvent>(qint64(8), qint64(4), qint64(3), QByteArray())
                                     << QStringList();
        // This event logs its argument list with "Wrong args:", unlike RemoteControlEnabledEvent
        // above, so the log format depends on the message class.
        QTest::newRow("input missing") << int64(8) + int64(4) + int64(3) << makeMessage<RemoteUserInputEvent>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int64:8, Int64:4, Int64:3]\""};
    }
    void remoteInput() { MessageTableTest::decode<RemoteUserInputEvent>(); }

    void cameraSnapshot_data()
    {
        MessageTableTest::addDecodeColumns();
        // The image must be a byte array; a String is rejected, and the user id 3 is lost with it.
        QTest::newRow("String image") << int64(3) + string("x") << makeMessage<CameraSnapshotBroadcast>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int64:3, String[x]]\""};
    }
    void cameraSnapshot() { MessageTableTest::decode<CameraSnapshotBroadcast>(); }

    void declineInvite_data()
    {
        MessageTableTest::addDecodeColumns();
        // The sender cannot be left out, though the room and the request id are there.
        QTest::newRow("sender missing") << int32(7) + int64(8) << makeMessage<DeclineInviteRequest>()
                                        << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:8]\""};
    }
    void declineInvite() { MessageTableTest::decode<DeclineInviteRequest>(); }

    void inviteReceived_data()
    {
        MessageTableTest::addDecodeColumns();
        // The type is checked for the last item too: an Int32 sender gives a null event.
        QTest::newRow("Int32 sender") << int64(8) + int32(3) << makeMessage<InviteReceivedEvent>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int64:8, Int32:3]\""};
    }
    void inviteReceived() { MessageTableTest::decode<InviteReceivedEvent>(); }

    // The invitation requests are refused with their own answers.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        // The answer has the header that follows the request's, 0601 after 0501, and the request
        // id 7 set by the helper.
        QTest::newRow("grant") << remoteControlGrant({4})
                               << hex("0601") + int32(7) + MessageTableTest::refusalItem();
        // The id 42 differs from the 7 used elsewhere, which shows that the answer takes it from
        // the request. The room and the recipient do not come back.
        QTest::newRow("invite") << decoded<SendInviteRequest>(int32(42) + int64(8) + int64(4))
                                << hex("f900") + int32(42) + MessageTableTest::refusalItem();
        QTest::newRow("accept invite") << decoded<AcceptInviteRequest>(int32(42) + int64(8) + int64(3))
                                       << hex("fc00") + int32(42) + MessageTableTest::refusalItem();
        QTest::newRow("decline invite") << decoded<DeclineInviteRequest>(int32(42) + int64(8) + int64(3))
                                        << hex("ff00") + int32(42) + MessageTableTest::refusalItem();
    }
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

// Runs the slots with a QCoreApplication, so no display is needed. The .moc file is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(RemoteControlAndInviteMessagesTest)
#include "RemoteControlAndInviteMessagesTest.moc"
