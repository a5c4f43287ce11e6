/*
 * Tests the messages that change room membership and room settings: the bytes and text they write,
 * copying and compression, decoding of well-formed and malformed arguments, and the error reply
 * made from a request. The _data slots build tables and MessageTableTest does the comparing. Most
 * requests here are made by decoding argument bytes, so their write rows also show that decoding
 * and writing agree. Single-flag requests fall into two groups, one that can do without the flag
 * and one that refuses to, and a template of rows serves each group.
 */
#include "client_server_protocol/AddUserToPublicRoomRequest.h"
#include "client_server_protocol/AddUserToPublicRoomsRequest.h"
#include "client_server_protocol/AddUserToPublicRoomsResponse.h"
#include "client_server_protocol/RemoveUserFromPublicRoomRequest.h"
#include "client_server_protocol/SetAutoAddNewUsersToRoomRequest.h"
#include "client_server_protocol/SetCanUsersSelfAddToRoomRequest.h"
#include "client_server_protocol/SetCanUsersSelfRemoveFromRoomRequest.h"
#include "client_server_protocol/SetPublicRoomModeratorRequest.h"
#include "client_server_protocol/SetRoomArchivedRequest.h"
#include "client_server_protocol/SetRoomNotificationsMutedRequest.h"
#include "client_server_protocol/SetRoomPinnedRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;
using namespace item_bytes;
using MessageTableTest::decoded;

namespace {

// The part of the text shared by the responses that carry no error; the rows put the message name
// and request id before it.
const QString RoomMembershipNoError
    = QStringLiteral("m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");
// Has to match the code and text of MessageTableTest::refusal(), from which the refused responses
// in the rows are built.
const QString RoomMembershipRefused
    = QStringLiteral("m_error=ResponseError[m_errorCode.name()=ClientError, m_errorText=refused]");

// The sender's own marks: the flag counts only in a list of exactly three
// arguments.
template<typename Message>
void roomMembershipOptionalFlagRows()
{
    // Qt Test needs the columns before the first row is added, so this call comes first in the
    // _data functions.
    MessageTableTest::addDecodeColumns();
    // Request id 7 and room 12, the two arguments that come before the flag. The expected dumps
    // below repeat both numbers.
    const QByteArray head = int32(7) + int64(12);
    // The two messages the rows expect, each decoded from a list of exactly three arguments, the
    // one form in which the flag is read.
    const MessagePtr on = decoded<Message>(head + boolean(true));
    const MessagePtr off = decoded<Message>(head + boolean(false));
    // A missing flag gives the same message as an explicit false, and nothing is logged.
    QTest::newRow("two arguments: off, silently") << head << off << QStringList();
    QTest::newRow("three arguments: on") << head + boolean(true) << on << QStringList();
    QTest::newRow("three arguments: off") << head + boolean(false) << off << QStringList();
    // Both extra arguments are true, so a reader that used either of them would give the message
    // that is on. Expecting off proves that neither counts.
    QTest::newRow("four arguments: off, the flag not read") << head + boolean(true) + boolean(true) << off
                                                            << QStringList();
    // An Int8 and a String in the places after the room would fail a type check. The empty log
    // shows that none is made once there are four arguments.
    QTest::newRow("four arguments of any type") << head + int8(1) + string("x") << off << QStringList();
    // With exactly three arguments the type is checked: an Int8 of 1 isn't taken as true, and the
    // result is a null message with the arguments dumped to the log.
    QTest::newRow("three arguments, the third an Int8")
        << head + int8(1) << MessagePtr(new Message())
        << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12, Int8:1]\""};
    // The room has no default, unlike the flag, so a list with the request id alone is refused.
    QTest::newRow("room missing") << int32(7) << MessagePtr(new Message())
                                  << QStringList{"critical Wrong args: \"ArgList[Int32:7]\""};
}

// The room-wide settings: the flag is always read.
template<typename Message>
void roomMembershipRequiredFlagRows()
{
    // Same columns and same head as in the optional table, so the two can be compared row by row.
    MessageTableTest::addDecodeColumns();
    const QByteArray head = int32(7) + int64(12);
    // The list that means off in the optional group is an error here: the result is a null message
    // and a log line.
    QTest::newRow("two arguments: refused")
        << head << MessagePtr(new Message()) << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12]\""};
    QTest::newRow("three arguments: on") << head + boolean(true) << decoded<Message>(head + boolean(true))
                                         << QStringList();
    // The third argument is true and the fourth false. The result is on, so the flag is taken by
    // its position and later arguments don't change it; in the optional group the same list would
    // give off.
    QTest::newRow("four arguments: the flag read, the rest ignored")
        << head + boolean(true) + boolean(false) << decoded<Message>(head + boolean(true)) << QStringList();
    // An Int8 isn't converted to a boolean in this group either.
    QTest::newRow("flag as Int8") << head + int8(1) << MessagePtr(new Message())
                                  << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12, Int8:1]\""};
}

} // namespace

class RoomMembershipMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // Request id 7 and room 12 begin the arguments of the requests that name the room first.
        // Requests that name the user first spell out their arguments instead.
        const QByteArray head = int32(7) + int64(12);
        QList<qint64> manyRooms;
        QStringList manyRoomsText;
        // Forty ids, 100 to 139, already ascending and without repeats, so the request that sorts
        // its rooms must write them back unchanged.
        for (qint64 roomId = 100; roomId < 140; ++roomId) {
            manyRooms.append(roomId);
            manyRoomsText.append(QString::number(roomId));
        }

        // decoded() takes the arguments alone; the written form has two bytes in front that tell
        // the message. This request leaves the request id out of its text, while the moderator
        // request below prints it.
        QTest::newRow("archive") << decoded<SetRoomArchivedRequest>(head + boolean(true))
                                 << hex("bc00") + head + boolean(true)
                                 << "SetRoomArchivedRequest[m_roomId=12, m_isRoomArchived=true]";
        // A null request writes the full argument list with zeros and false, so its layout is the
        // same as that of a filled one.
        QTest::newRow("null archive") << makeMessage<SetRoomArchivedRequest>()
                                      << hex("bc00") + int32(0) + int64(0) + boolean(false)
                                      << "SetRoomArchivedRequest[Null]";
        // NoError travels as an empty byte array and not as a missing argument. In these tables
        // the leading number of a response is its request's plus one, here bc and bd.
        QTest::newRow("archived") << makeMessage<SetRoomArchivedResponse>(7, ResponseError())
                                  << hex("bd00") + int32(7) + byteArray({})
                                  << "SetRoomArchivedResponse[m_requestId=7, " + RoomMembershipNoError + "]";

        // The order on the wire is room 12, then target user 9, then the flag.
        QTest::newRow("moderator") << decoded<SetPublicRoomModeratorRequest>(head + int64(9) + boolean(true))
                                   << hex("c200") + head + int64(9) + boolean(true)
                                   << "SetPublicRoomModeratorRequest[requestId()=7, m_roomId=12, m_targetUserId=9, "
                                      "m_isModerator=true]";
        QTest::newRow("null moderator") << makeMessage<SetPublicRoomModeratorRequest>()
                                        << hex("c200") + int32(0) + int64(0) + int64(0) + boolean(false)
                                        << "SetPublicRoomModeratorRequest[Null]";
        // refusalItem() has to be the encoded form of refusal(), as one builds the message and the
        // other the bytes expected of it.
        QTest::newRow("moderator refused")
            << makeMessage<SetPublicRoomModeratorResponse>(7, MessageTableTest::refusal())
            << hex("c300") + int32(7) + MessageTableTest::refusalItem()
            << "SetPublicRoomModeratorResponse[m_requestId=7, " + RoomMembershipRefused + "]";

        QTest::newRow("pin") << decoded<SetRoomPinnedRequest>(head + boolean(true))
                             << hex("d200") + head + boolean(true)
                             << "SetRoomPinnedRequest[m_roomId=12, m_isRoomPinned=true]";
        QTest::newRow("pinned") << makeMessage<SetRoomPinnedResponse>(7, ResponseError())
                                << hex("d300") + int32(7) + byteArray({})
                                << "SetRoomPinnedResponse[m_requestId=7, " + RoomMembershipNoError + "]";

        // Here the user comes before the room, the reverse of the moderator request. Both are
        // Int64, so a swap would pass the type check; the distinct values 9 and 12 make it show in
        // the text.
        QTest::newRow("add to room") << decoded<AddUserToPublicRoomRequest>(int32(7) + int64(9) + int64(12))
                                     << hex("e100") + int32(7) + int64(9) + int64(12)
                                     << "AddUserToPublicRoomRequest[m_userId=9, m_roomId=12]";
        QTest::newRow("null add to room") << makeMessage<AddUserToPublicRoomRequest>()
                                          << hex("e100") + int32(0) + int64(0) + int64(0)
                                          << "AddUserToPublicRoomRequest[Null]";
        QTest::newRow("added to room") << makeMessage<AddUserToPublicRoomResponse>(7, ResponseError())
                                       << hex("e200") + int32(7) + byteArray({})
                                       << "AddUserToPublicRoomResponse[m_requestId=7, " + RoomMembershipNoError + "]";
        // Removing uses the same order as adding: user first, then room.
        QTest::newRow("remove from room")
            << decoded<RemoveUserFromPublicRoomRequest>(int32(7) + int64(9) + int64(12))
            << hex("e300") + int32(7) + int64(9) + int64(12)
            << "RemoveUserFromPublicRoomRequest[m_userId=9, m_roomId=12]";
        QTest::newRow("removed from room, refused")
            << makeMessage<RemoveUserFromPublicRoomResponse>(7, MessageTableTest::refusal())
            << hex("e400") + int32(7) + MessageTableTest::refusalItem()
            << "RemoveUserFromPublicRoomResponse[m_requestId=7, " + RoomMembershipRefused + "]";

        QTest::newRow("mute") << decoded<SetRoomNotificationsMutedRequest>(head + boolean(true))
                              << hex("f100") + head + boolean(true)
                              << "SetRoomNotificationsMutedRequest[m_roomId=12, m_isRoomNotificationsMuted=true]";
        QTest::newRow("muted") << makeMessage<SetRoomNotificationsMutedResponse>(7, ResponseError())
                               << hex("f200") + int32(7) + byteArray({})
                               << "SetRoomNotificationsMutedResponse[m_requestId=7, " + RoomMembershipNoError + "]";

        // From here on the leading number is above 255, so its second byte is 01: 6c01 is 0x016c,
        // or 364.
        QTest::newRow("auto add") << decoded<SetAutoAddNewUsersToRoomRequest>(head + boolean(true))
                                  << hex("6c01") + head + boolean(true)
                                  << "SetAutoAddNewUsersToRoomRequest[m_roomId=12, m_autoAddNewUsersToRoom=true]";
        QTest::newRow("auto add set") << makeMessage<SetAutoAddNewUsersToRoomResponse>(7, ResponseError())
                                      << hex("6d01") + int32(7) + byteArray({})
                                      << "SetAutoAddNewUsersToRoomResponse[m_requestId=7, " + RoomMembershipNoError
                + "]";
        // The one write row of a filled request with the flag off; it pins the word false in the
        // text.
        QTest::newRow("self add") << decoded<SetCanUsersSelfAddToRoomRequest>(head + boolean(false))
                                  << hex("6e01") + head + boolean(false)
                                  << "SetCanUsersSelfAddToRoomRequest[m_roomId=12, m_canUsersSelfAddToRoom=false]";
        QTest::newRow("self add set") << makeMessage<SetCanUsersSelfAddToRoomResponse>(7, ResponseError())
                                      << hex("6f01") + int32(7) + byteArray({})
                                      << "SetCanUsersSelfAddToRoomResponse[m_requestId=7, " + RoomMembershipNoError
                + "]";
        QTest::newRow("self remove")
            << decoded<SetCanUsersSelfRemoveFromRoomRequest>(head + boolean(true))
            << hex("7001") + head + boolean(true)
            << "SetCanUsersSelfRemoveFromRoomRequest[m_roomId=12, m_canUsersSelfRemoveFromRoom=true]";
        QTest::newRow("null self remove") << makeMessage<SetCanUsersSelfRemoveFromRoomRequest>()
                                          << hex("7001") + int32(0) + int64(0) + boolean(false)
                                          << "SetCanUsersSelfRemoveFromRoomRequest[Null]";
        QTest::newRow("self remove set, refused")
            << makeMessage<SetCanUsersSelfRemoveFromRoomResponse>(7, MessageTableTest::refusal())
            << hex("7101") + int32(7) + MessageTableTest::refusalItem()
            << "SetCanUsersSelfRemoveFromRoomResponse[m_requestId=7, " + RoomMembershipRefused + "]";

        // Decoding sorts the rooms and drops repeats, so 9, 4, 9 is held, written and printed as
        // 4, 9. The written bytes can thus be shorter than the ones received.
        QTest::newRow("add to rooms, sorted")
            << decoded<AddUserToPublicRoomsRequest>(int32(7) + int64(9) + int64List({9, 4, 9}))
            << hex("7401") + int32(7) + int64(9) + int64List({4, 9})
            << "AddUserToPublicRoomsRequest[m_userId=9, m_roomIds={4,9}]";
        // The text names all forty rooms; a long list isn't shortened.
        QTest::newRow("add to many rooms")
            << decoded<AddUserToPublicRoomsRequest>(int32(7) + int64(9) + int64List(manyRooms))
            << hex("7401") + int32(7) + int64(9) + int64List(manyRooms)
            << "AddUserToPublicRoomsRequest[m_userId=9, m_roomIds={" + manyRoomsText.join(QLatin1Char(',')) + "}]";
        // No rooms are written as an empty list item, which keeps the number of arguments at
        // three.
        QTest::newRow("null add to rooms") << makeMessage<AddUserToPublicRoomsRequest>()
                                           << hex("7401") + int32(0) + int64(0) + int64List({})
                                           << "AddUserToPublicRoomsRequest[Null]";
        // The rooms follow the error as a third argument, so a response can say which rooms the
        // user was added to.
        QTest::newRow("added to rooms")
            << makeMessage<AddUserToPublicRoomsResponse>(7, ResponseError(), QList<qint64>{4, 9})
            << hex("7501") + int32(7) + byteArray({}) + int64List({4, 9})
            << "AddUserToPublicRoomsResponse[m_requestId=7, " + RoomMembershipNoError + ", m_userAddedToRoomIds={4,9}]";
        // Built without a room list, the response holds an empty one and still writes it, as the
        // reader refuses a response that lacks it.
        QTest::newRow("added to rooms, refused: no rooms")
            << makeMessage<AddUserToPublicRoomsResponse>(7, MessageTableTest::refusal())
            << hex("7501") + int32(7) + MessageTableTest::refusalItem() + int64List({})
            << "AddUserToPublicRoomsResponse[m_requestId=7, " + RoomMembershipRefused + ", m_userAddedToRoomIds={}]";
        // Unlike the null requests, this text goes on after Null: the base part prints Null and
        // the room list is appended regardless.
        QTest::newRow("null added to rooms") << makeMessage<AddUserToPublicRoomsResponse>()
                                             << hex("7501") + int32(0) + byteArray({}) + int64List({})
                                             << "AddUserToPublicRoomsResponse[Null, m_userAddedToRoomIds={}]";
    }
    void write() { MessageTableTest::write(); }
    // Reuses the write table, so a message added there is also copied and compressed. Qt Test
    // finds a table only by the name of its slot, hence this forwarding function.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // The three requests with an optional flag. The template argument has to be the same in a
    // _data slot and its test, since the rows hold messages of that type.
    void archived_data() { roomMembershipOptionalFlagRows<SetRoomArchivedRequest>(); }
    void archived() { MessageTableTest::decode<SetRoomArchivedRequest>(); }
    void pinned_data() { roomMembershipOptionalFlagRows<SetRoomPinnedRequest>(); }
    void pinned() { MessageTableTest::decode<SetRoomPinnedRequest>(); }
    void muted_data() { roomMembershipOptionalFlagRows<SetRoomNotificationsMutedRequest>(); }
    void muted() { MessageTableTest::decode<SetRoomNotificationsMutedRequest>(); }

    // The three settings requests whose flag is required, tested with the stricter table.
    void autoAdd_data() { roomMembershipRequiredFlagRows<SetAutoAddNewUsersToRoomRequest>(); }
    void autoAdd() { MessageTableTest::decode<SetAutoAddNewUsersToRoomRequest>(); }
    void selfAdd_data() { roomMembershipRequiredFlagRows<SetCanUsersSelfAddToRoomRequest>(); }
    void selfAdd() { MessageTableTest::decode<SetCanUsersSelfAddToRoomRequest>(); }
    void selfRemove_data() { roomMembershipRequiredFlagRows<SetCanUsersSelfRemoveFromRoomRequest>(); }
    void selfRemove() { MessageTableTest::decode<SetCanUsersSelfRemoveFromRoomRequest>(); }

    void moderator_data()
    {
        MessageTableTest::addDecodeColumns();
        // The moderator flag is required too: three well-typed arguments without it give a null
        // request.
        QTest::newRow("flag missing") << int32(7) + int64(12) + int64(9) << makeMessage<SetPublicRoomModeratorRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12, Int64:9]\""};
    }
    void moderator() { MessageTableTest::decode<SetPublicRoomModeratorRequest>(); }

    void removeFromRoom_data()
    {
        MessageTableTest::addDecodeColumns();
        // The one Int64 present is taken by position as the user, so it is the room that is
        // missing.
        QTest::newRow("room missing") << int32(7) + int64(9) << makeMessage<RemoveUserFromPublicRoomRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:9]\""};
    }
    void removeFromRoom() { MessageTableTest::decode<RemoveUserFromPublicRoomRequest>(); }

    void addToRooms_data()
    {
        MessageTableTest::addDecodeColumns();
        // The expected message is decoded from the sorted list, so equality here means that order
        // and repeats on the wire make no difference to the request.
        QTest::newRow("rooms 9, 4, 9 hold 4, 9")
            << int32(7) + int64(9) + int64List({9, 4, 9})
            << decoded<AddUserToPublicRoomsRequest>(int32(7) + int64(9) + int64List({4, 9})) << QStringList();
        // A missing list is refused; it isn't read as an empty one.
        QTest::newRow("rooms missing") << int32(7) + int64(9) << makeMessage<AddUserToPublicRoomsRequest>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:9]\""};
    }
    void addToRooms() { MessageTableTest::decode<AddUserToPublicRoomsRequest>(); }

    void addedToRooms_data()
    {
        MessageTableTest::addDecodeColumns();
        // The response keeps order and repeats as received, 9, 4, 9, whereas the request reduces
        // the same list to 4, 9.
        QTest::newRow("rooms kept in wire order")
            << int32(7) + byteArray({}) + int64List({9, 4, 9})
            << makeMessage<AddUserToPublicRoomsResponse>(7, ResponseError(), QList<qint64>{9, 4, 9}) << QStringList();
        // The byte array has the right type, so the response is still created. Only its content
        // fails to parse, which logs a line, leaves NoError and keeps room 4.
        QTest::newRow("error bytes that are no error: NoError")
            << int32(7) + byteArray(hex("ff")) + int64List({4})
            << makeMessage<AddUserToPublicRoomsResponse>(7, ResponseError(), QList<qint64>{4})
            << QStringList{"critical Invalid serializedResponseError"};
        // The empty error shows in the dump as ByteArray(0)[], which tells it apart from an absent
        // argument.
        QTest::newRow("rooms missing") << int32(7) + byteArray({}) << makeMessage<AddUserToPublicRoomsResponse>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[]]\""};
    }
    void addedToRooms() { MessageTableTest::decode<AddUserToPublicRoomsResponse>(); }

    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        const QByteArray refusal = MessageTableTest::refusalItem();
        // Request id 42 has to come back in the reply, as that is how an answer names its request.
        // The 12 is the room in requests that name the room first and the user in those that name
        // the user first.
        const QByteArray head = int32(42) + int64(12);
        QTest::newRow("archive") << decoded<SetRoomArchivedRequest>(head + boolean(true))
                                 << hex("bd00") + int32(42) + refusal;
        QTest::newRow("moderator") << decoded<SetPublicRoomModeratorRequest>(head + int64(9) + boolean(true))
                                   << hex("c300") + int32(42) + refusal;
        QTest::newRow("pin") << decoded<SetRoomPinnedRequest>(head + boolean(true))
                             << hex("d300") + int32(42) + refusal;
        // The head supplies user 12 here, and the 12 appended after it is the room.
        QTest::newRow("add to room") << decoded<AddUserToPublicRoomRequest>(head + int64(12))
                                     << hex("e200") + int32(42) + refusal;
        QTest::newRow("remove from room") << decoded<RemoveUserFromPublicRoomRequest>(head + int64(12))
                                          << hex("e400") + int32(42) + refusal;
        QTest::newRow("mute") << decoded<SetRoomNotificationsMutedRequest>(head + boolean(true))
                              << hex("f200") + int32(42) + refusal;
        // The reply to this request needs a third argument, an empty room list, or it couldn't be
        // read back as an AddUserToPublicRoomsResponse.
        QTest::newRow("add to rooms") << decoded<AddUserToPublicRoomsRequest>(head + int64List({4}))
                                      << hex("7501") + int32(42) + refusal + int64List({});
        // An empty expected value stands for no reply. The three requests with a required flag
        // give none, unlike the requests in the rows above.
        QTest::newRow("auto add: none") << decoded<SetAutoAddNewUsersToRoomRequest>(head + boolean(true))
                                        << QByteArray();
        QTest::newRow("self add: none") << decoded<SetCanUsersSelfAddToRoomRequest>(head + boolean(true))
                                        << QByteArray();
        QTest::newRow("self remove: none") << decoded<SetCanUsersSelfRemoveFromRoomRequest>(head + boolean(true))
                                           << QByteArray();
    }
    // The same refusal is passed for each row, so the tables expect its encoded form after the
    // request id.
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

QTEST_GUILESS_MAIN(RoomMembershipMessagesTest)
#include "RoomMembershipMessagesTest.moc"
