/*
 * Checks how the room messages are written to bytes, printed as text, read back from bytes, and
 * answered with an error. Qt Test runs a test slot once for each row that the slot of the same
 * name plus _data fills in, and the shared MessageTableTest helpers do the comparing. The
 * functions in the anonymous namespace build the sample rooms, memberships and charts, so that a
 * message and its expected bytes start from the same data. Write rows hold whole messages, which
 * begin with two type bytes, while decode rows hold only the arguments that follow them.
 */
#include "client_server_protocol/ClonePublicRoomRequest.h"
#include "client_server_protocol/ClonePublicRoomResponse.h"
#include "client_server_protocol/CreatePrivateRoomRequest.h"
#include "client_server_protocol/CreatePrivateRoomResponse.h"
#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/DeleteRoomRequest.h"
#include "client_server_protocol/RenamePublicRoomRequest.h"
#include "client_server_protocol/RoomsByRoomIdsRequest.h"
#include "client_server_protocol/RoomsByRoomIdsResponse.h"
#include "client_server_protocol/UsersToRoomsChartRequest.h"
#include "client_server_protocol/UsersToRoomsChartResponse.h"

#include "MessageTableTest.h"
#include "NetworkMessageUtil.h"
#include "RoomSerializer.h"

using namespace client_server_protocol;
using namespace item_bytes;
using client_server_protocol_impl::NetworkMessageUtil;
using client_server_protocol_impl::RoomSerializer;
using MessageTableTest::decoded;

namespace {

// Responses print an error part even when nothing went wrong: a default ResponseError shows as
// NoError with an empty text.
const QString RoomMessagesNoError = QStringLiteral("m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]");
// Has to agree with the code and text of MessageTableTest::refusal(), which the refused rows put
// into their messages.
const QString RoomMessagesRefused
    = QStringLiteral("m_error=ResponseError[m_errorCode.name()=ClientError, m_errorText=refused]");

// A named public room and a private room with a null name, given with the higher id first. The
// sample memberships refer to both ids, and roomsResponse_data() fetches room 12 again by its id.
RoomSet roomMessagesRooms()
{
    return RoomSet({Room(12, RoomType::Public, QStringLiteral("Lobby"), RoomProperties(), 1700000000000, 1700000000500),
                    Room(5, RoomType::Private, QString(), RoomProperties(), 1700000000000, 1700000000000)});
}

// The one sample membership with flags set: user 4 in room 12. The flags alternate between true
// and false, so swapping two neighbours gives a different relation.
UserToRoomRelation roomMessagesModerator()
{
    return UserToRoomRelation(4, 12, UserToRoomRelationProperties(true, false, true, false, RoomPermissions()));
}

// Listed out of order as (9,12), (4,12), (4,5), each pair being user and room. A
// UserToRoomRelationSet turns them into (4,5), (4,12), (9,12), sorted by user first and room
// second, so code that needs that order has to go through the set.
QList<UserToRoomRelation> roomMessagesRelations()
{
    return {UserToRoomRelation(9, 12, UserToRoomRelationProperties()), roomMessagesModerator(),
            UserToRoomRelation(4, 5, UserToRoomRelationProperties())};
}

// users many users pass 256 bytes of arguments in their change times alone.
UsersToRoomsChart roomMessagesChart(int users = 2)
{
    // With the default of 2, users 4 and 5 get the times 1700000000004 and 1700000000005. With 20,
    // the ids run from 4 to 23, and 20 pairs of two 64-bit numbers are 20 * 16 = 320 bytes.
    QMap<qint64, qint64> userTimes;
    for (qint64 userId = 4; userId < 4 + users; ++userId)
        userTimes.insert(userId, 1700000000000 + userId);
    // Charts are built with their memberships in set order, as they are read.
    return UsersToRoomsChart(4, userTimes, {{5, 1700000000005}, {12, 1700000000012}},
                             UserToRoomRelationSet(roomMessagesRelations()).relations());
}

// Wraps the serialized chart in one byte array argument, the way a response carries it. The inner
// bytes come from NetworkMessageUtil and are not spelled out, so rows built with this check what
// surrounds the chart. The chart's own layout is written out by hand in the empty chart row.
QByteArray roomMessagesChartItem(const UsersToRoomsChart &chart)
{
    return byteArray(NetworkMessageUtil::toByteArray(chart));
}

} // namespace

// Qt Test finds the slots by name, so a test and its _data slot must be renamed together, or the
// test loses its table. The slots share no member data; each table is built afresh from the
// helpers above.
class RoomMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    // A row is a message, the bytes it must write and the text it must print. The bytes are the
    // message type with its low byte first, then the request id, then the fields in a fixed order.
    // An argument starts with its own type byte, so int32(7) is 06 07 00 00 00. The sums need no
    // brackets, because + binds tighter than <<.
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        const UsersToRoomsChart chart = roomMessagesChart();
        const UsersToRoomsChart longChart = roomMessagesChart(20);
        const RoomSet rooms = roomMessagesRooms();
        const UserToRoomRelationSet relations(roomMessagesRelations());

        // The response type is the request type plus one, here 5c00 and 5d00, and the other pairs
        // in this table follow the same pattern.
        QTest::newRow("chart request") << makeMessage<UsersToRoomsChartRequest>(7, hex("0a0bfe"))
                                       << hex("5c00") + int32(7) + byteArray(hex("0a0bfe"))
                                       << "UsersToRoomsChartRequest[requestId()=7, m_slaveChartChecksum=0a0bfe]";
        // As the web API asks: no chart held, so the full one comes.
        QTest::newRow("chart request without a checksum")
            << makeMessage<UsersToRoomsChartRequest>(0, QByteArray()) << hex("5c00") + int32(0) + byteArray({})
            << "UsersToRoomsChartRequest[requestId()=0, m_slaveChartChecksum=]";
        // These are the same bytes as in the row before: type, id 0 and an empty checksum. Only
        // the printed text tells a null request from one made with id 0.
        QTest::newRow("null chart request") << makeMessage<UsersToRoomsChartRequest>()
                                            << hex("5c00") + int32(0) + byteArray({})
                                            << "UsersToRoomsChartRequest[Null]";

        // The chart follows the request id directly, with no error argument between them. The
        // NoError in the text is therefore held by the message and does not appear in its bytes.
        QTest::newRow("chart response") << makeMessage<UsersToRoomsChartResponse>(7, chart)
                                        << hex("5d00") + int32(7) + roomMessagesChartItem(chart)
                                        << "UsersToRoomsChartResponse[m_requestId=7, " + RoomMessagesNoError
                + ", m_chart=UsersToRoomsChart[m_targetUserId=4, m_userIdToLastModifiedPairs.size()=2, "
                  "m_roomIdToLastModifiedPairs.size()=2, m_userToRoomRelations.size()=3]]";
        // The layout is the same, but the chart is now longer than 255 bytes, so its length no
        // longer fits into the lowest byte of the length field.
        QTest::newRow("chart response, long chart")
            << makeMessage<UsersToRoomsChartResponse>(7, longChart)
            << hex("5d00") + int32(7) + roomMessagesChartItem(longChart)
            << "UsersToRoomsChartResponse[m_requestId=7, " + RoomMessagesNoError
                + ", m_chart=UsersToRoomsChart[m_targetUserId=4, m_userIdToLastModifiedPairs.size()=20, "
                  "m_roomIdToLastModifiedPairs.size()=2, m_userToRoomRelations.size()=3]]";
        // The held chart is current: the null chart is no bytes at all.
        QTest::newRow("chart response, null chart")
            << makeMessage<UsersToRoomsChartResponse>(7, UsersToRoomsChart())
            << hex("5d00") + int32(7) + byteArray({})
            << "UsersToRoomsChartResponse[m_requestId=7, " + RoomMessagesNoError + ", m_chart=UsersToRoomsChart[Null]]";
        // A chart of nothing is still a chart, unlike the null one.
        QTest::newRow("chart response, empty chart")
            << makeMessage<UsersToRoomsChartResponse>(7, UsersToRoomsChart(4, {}, {}, {}))
            << hex("5d00") + int32(7)
                + byteArray(int64(4) + byteArray({}) + byteArray({}) + byteArray({}))
            << "UsersToRoomsChartResponse[m_requestId=7, " + RoomMessagesNoError
                + ", m_chart=UsersToRoomsChart[m_targetUserId=4, m_userIdToLastModifiedPairs.size()=0, "
                  "m_roomIdToLastModifiedPairs.size()=0, m_userToRoomRelations.size()=0]]";
        // A null response prints Null in place of the id and the error, but still prints its own
        // chart field. Null requests print nothing besides Null.
        QTest::newRow("null chart response") << makeMessage<UsersToRoomsChartResponse>()
                                             << hex("5d00") + int32(0) + byteArray({})
                                             << "UsersToRoomsChartResponse[Null, m_chart=UsersToRoomsChart[Null]]";

        // The set drops the second 12 and sorts the rest, so 12, 5, 12 is written as 5, 12. The
        // order in which a caller collects the ids has no effect on the bytes.
        QTest::newRow("rooms request, sorted")
            << makeMessage<RoomsByRoomIdsRequest>(7, FlatSet<qint64>{12, 5, 12})
            << hex("6000") + int32(7) + int64List({5, 12}) << "RoomsByRoomIdsRequest[requestId()=7, m_roomIds={5,12}]";
        QTest::newRow("null rooms request") << makeMessage<RoomsByRoomIdsRequest>()
                                            << hex("6000") + int32(0) + int64List({})
                                            << "RoomsByRoomIdsRequest[Null]";
        // Rooms and memberships are two separate byte array arguments, rooms first, and as with
        // the chart there is no error argument. relations() gives the memberships in set order:
        // (4,5), (4,12), (9,12).
        QTest::newRow("rooms response")
            << makeMessage<RoomsByRoomIdsResponse>(7, rooms, relations)
            << hex("6100") + int32(7) + byteArray(RoomSerializer::toByteArray(rooms))
                + byteArray(NetworkMessageUtil::toByteArray(relations.relations()))
            << "RoomsByRoomIdsResponse[m_requestId=7, " + RoomMessagesNoError + ", m_rooms=" + rooms.toString()
                + ", m_userToRoomRelations=" + relations.toString() + "]";
        // Both arguments are written even when there is nothing in them. They can't be dropped,
        // because a response without its second argument is refused when read, as the "relations
        // missing" row shows.
        QTest::newRow("rooms response without rooms")
            << makeMessage<RoomsByRoomIdsResponse>(7, RoomSet(), UserToRoomRelationSet())
            << hex("6100") + int32(7) + byteArray(RoomSerializer::toByteArray(RoomSet()))
                + byteArray(NetworkMessageUtil::toByteArray(QList<UserToRoomRelation>()))
            << "RoomsByRoomIdsResponse[m_requestId=7, " + RoomMessagesNoError
                + ", m_rooms=RoomSet[], m_userToRoomRelations=UserToRoomRelationSet[]]";

        // decoded() builds the request from its argument bytes, without the type, so this row
        // reads the name before it writes it and both directions have to agree. The text leaves
        // out the request id, unlike that of the chart and rooms requests.
        QTest::newRow("create public room")
            << decoded<CreatePublicRoomRequest>(int32(7) + string("Lobby")) << hex("b400") + int32(7) + string("Lobby")
            << "CreatePublicRoomRequest[m_roomName=Lobby]";
        QTest::newRow("null create public room") << makeMessage<CreatePublicRoomRequest>()
                                                 << hex("b400") + int32(0) + string("")
                                                 << "CreatePublicRoomRequest[Null]";
        // This response does have an error argument, placed between the request id and the room
        // id. No error is an empty byte array, which still takes five bytes: the type byte and a
        // length of 0.
        QTest::newRow("public room created") << makeMessage<CreatePublicRoomResponse>(7, qint64(12))
                                             << hex("b500") + int32(7) + byteArray({}) + int64(12)
                                             << "CreatePublicRoomResponse[m_requestId=7, " + RoomMessagesNoError
                + ", m_createdRoomId=12]";
        // The room id is written after an error too, since the reader refuses a response that
        // lacks it. The value -1 marks that there is no created room.
        QTest::newRow("public room refused: the id stays -1")
            << makeMessage<CreatePublicRoomResponse>(7, MessageTableTest::refusal())
            << hex("b500") + int32(7) + MessageTableTest::refusalItem() + int64(-1)
            << "CreatePublicRoomResponse[m_requestId=7, " + RoomMessagesRefused + ", m_createdRoomId=-1]";
        QTest::newRow("null create public room response")
            << makeMessage<CreatePublicRoomResponse>() << hex("b500") + int32(0) + byteArray({}) + int64(-1)
            << "CreatePublicRoomResponse[Null, m_createdRoomId=-1]";

        QTest::newRow("delete room") << decoded<DeleteRoomRequest>(int32(7) + int64(12))
                                     << hex("b600") + int32(7) + int64(12) << "DeleteRoomRequest[m_roomId=12]";
        // Null requests write 0 for an id they don't have, whereas the null create responses write
        // -1. Code that looks for a missing id has to know which of the two it deals with.
        QTest::newRow("null delete room") << makeMessage<DeleteRoomRequest>() << hex("b600") + int32(0) + int64(0)
                                          << "DeleteRoomRequest[Null]";
        // This response holds nothing but the error, so success is stated by passing a default
        // ResponseError. DeleteRoomResponse and RenamePublicRoomResponse have no include of their
        // own here and come in through the other headers.
        QTest::newRow("room deleted") << makeMessage<DeleteRoomResponse>(7, ResponseError())
                                      << hex("b700") + int32(7) + byteArray({})
                                      << "DeleteRoomResponse[m_requestId=7, " + RoomMessagesNoError + "]";

        QTest::newRow("rename public room")
            << decoded<RenamePublicRoomRequest>(int32(7) + int64(12) + string("Hall"))
            << hex("b800") + int32(7) + int64(12) + string("Hall")
            << "RenamePublicRoomRequest[m_roomId=12, m_roomName=Hall]";
        QTest::newRow("null rename public room") << makeMessage<RenamePublicRoomRequest>()
                                                 << hex("b800") + int32(0) + int64(0) + string("")
                                                 << "RenamePublicRoomRequest[Null]";
        QTest::newRow("public room renamed, refused")
            << makeMessage<RenamePublicRoomResponse>(7, MessageTableTest::refusal())
            << hex("b900") + int32(7) + MessageTableTest::refusalItem()
            << "RenamePublicRoomResponse[m_requestId=7, " + RoomMessagesRefused + "]";

        // The number sent is a user id, here 9, while the response brings back a room id, here 5.
        // Both are Int64 arguments, so mixing them up would not show in the argument types.
        QTest::newRow("create private room") << decoded<CreatePrivateRoomRequest>(int32(7) + int64(9))
                                             << hex("ba00") + int32(7) + int64(9)
                                             << "CreatePrivateRoomRequest[m_userId=9]";
        QTest::newRow("null create private room") << makeMessage<CreatePrivateRoomRequest>()
                                                  << hex("ba00") + int32(0) + int64(0)
                                                  << "CreatePrivateRoomRequest[Null]";
        QTest::newRow("private room found") << makeMessage<CreatePrivateRoomResponse>(7, qint64(5))
                                            << hex("bb00") + int32(7) + byteArray({}) + int64(5)
                                            << "CreatePrivateRoomResponse[m_requestId=7, " + RoomMessagesNoError
                + ", m_createdRoomId=5]";
        QTest::newRow("null create private room response")
            << makeMessage<CreatePrivateRoomResponse>() << hex("bb00") + int32(0) + byteArray({}) + int64(-1)
            << "CreatePrivateRoomResponse[Null, m_createdRoomId=-1]";

        // The arguments are laid out as in the rename request: request id, room id, name. Only the
        // type bytes tell the two apart. With the low byte first, 7201 is 0x0172 and the
        // response's 7301 is 0x0173.
        QTest::newRow("clone public room")
            << decoded<ClonePublicRoomRequest>(int32(7) + int64(12) + string("Lobby 2"))
            << hex("7201") + int32(7) + int64(12) + string("Lobby 2")
            << "ClonePublicRoomRequest[m_roomIdToBeCloned=12, m_clonedRoomName=Lobby 2]";
        QTest::newRow("null clone public room") << makeMessage<ClonePublicRoomRequest>()
                                                << hex("7201") + int32(0) + int64(0) + string("")
                                                << "ClonePublicRoomRequest[Null]";
        QTest::newRow("public room cloned") << makeMessage<ClonePublicRoomResponse>(7, qint64(13))
                                            << hex("7301") + int32(7) + byteArray({}) + int64(13)
                                            << "ClonePublicRoomResponse[m_requestId=7, " + RoomMessagesNoError
                + ", m_createdRoomId=13]";
        QTest::newRow("public room clone refused")
            << makeMessage<ClonePublicRoomResponse>(7, MessageTableTest::refusal())
            << hex("7301") + int32(7) + MessageTableTest::refusalItem() + int64(-1)
            << "ClonePublicRoomResponse[m_requestId=7, " + RoomMessagesRefused + ", m_createdRoomId=-1]";
    }
    void write() { MessageTableTest::write(); }
    // Takes over the write rows, so a row added there is run by both tests and has to suit both.
    void copyAndCompress_data() { write_data(); }
    void copyAndCompress() { MessageTableTest::copyAndCompress(); }

    // A decode row is the argument bytes, the expected message and the expected log lines. For
    // arguments that can't be read, the message is the null one and the log shows the argument
    // list as it was understood.
    void chartRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("checksum") << int32(7) + byteArray(hex("0a0b"))
                                  << makeMessage<UsersToRoomsChartRequest>(7, hex("0a0b")) << QStringList();
        // A missing argument is not filled in with a default. The whole request becomes null, and
        // the id 7 that was readable is lost with it.
        QTest::newRow("checksum missing") << int32(7) << makeMessage<UsersToRoomsChartRequest>()
                                          << QStringList{"critical Wrong args: \"ArgList[Int32:7]\""};
    }
    void chartRequest() { MessageTableTest::decode<UsersToRoomsChartRequest>(); }

    void chartResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        const UsersToRoomsChart chart = roomMessagesChart();
        QTest::newRow("chart") << int32(7) + roomMessagesChartItem(chart)
                               << makeMessage<UsersToRoomsChartResponse>(7, chart) << QStringList();
        // The argument is present but empty, so the response keeps id 7 and only its chart is
        // null. An empty chart of user 4 would hold 9 + 3 * 5 = 24 bytes instead: the user id and
        // three empty byte arrays.
        QTest::newRow("no chart bytes: the null chart, silently")
            << int32(7) + byteArray({}) << makeMessage<UsersToRoomsChartResponse>(7, UsersToRoomsChart())
            << QStringList();
        // The memberships come back in user and room order, each once.
        const QList<UserToRoomRelation> repeated{roomMessagesModerator(), UserToRoomRelation(4, 5, {}),
                                                 roomMessagesModerator()};
        // The memberships go in as (4,12), (4,5), (4,12) and come out as (4,5), (4,12).
        QTest::newRow("memberships sorted")
            << int32(7)
                + roomMessagesChartItem(UsersToRoomsChart(4, {{4, 1}}, {{5, 2}}, repeated))
            << makeMessage<UsersToRoomsChartResponse>(
                   7, UsersToRoomsChart(4, {{4, 1}}, {{5, 2}},
                                        {UserToRoomRelation(4, 5, {}), roomMessagesModerator()}))
            << QStringList();
        // int64(4) is the type byte 8 and eight bytes of value, 9 in all, of which the log shows
        // the first and last three. The chart fails first, as it needs more than a user id, and
        // then the response refuses its own arguments. Unreadable chart bytes thus give a null
        // response, not a response with a null chart.
        QTest::newRow("bytes that are no chart")
            << int32(7) + byteArray(int64(4)) << makeMessage<UsersToRoomsChartResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int64:4]\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(9)[8, 4, 0 .. 0, 0, 0]]\""};
        QTest::newRow("chart as String") << int32(7) + string("x") << makeMessage<UsersToRoomsChartResponse>()
                                         << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[x]]\""};
    }
    void chartResponse() { MessageTableTest::decode<UsersToRoomsChartResponse>(); }

    void roomsRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // Reading sorts and drops duplicates as well, so the ids may arrive in any order and more
        // than once.
        QTest::newRow("5, 3, 5 holds 3, 5") << int32(7) + int64List({5, 3, 5})
                                            << makeMessage<RoomsByRoomIdsRequest>(7, FlatSet<qint64>{3, 5})
                                            << QStringList();
        QTest::newRow("no ids") << int32(7) + int64List({}) << makeMessage<RoomsByRoomIdsRequest>(7, FlatSet<qint64>())
                                << QStringList();
        // A single Int64 is not accepted as a list of one id, while the empty list in the row
        // before is a valid request.
        QTest::newRow("ids as Int64") << int32(7) + int64(5) << makeMessage<RoomsByRoomIdsRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:5]\""};
    }
    void roomsRequest() { MessageTableTest::decode<RoomsByRoomIdsRequest>(); }

    void roomsResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        const RoomSet rooms = roomMessagesRooms();
        const QByteArray roomsItem = byteArray(RoomSerializer::toByteArray(rooms));
        // Kept as a plain list, because a UserToRoomRelationSet would drop the second copy before
        // it reached the bytes.
        const QList<UserToRoomRelation> twice{roomMessagesModerator(), roomMessagesModerator()};
        QTest::newRow("a membership twice is held once")
            << int32(7) + roomsItem + byteArray(NetworkMessageUtil::toByteArray(twice))
            << makeMessage<RoomsByRoomIdsResponse>(7, rooms, UserToRoomRelationSet({roomMessagesModerator()}))
            << QStringList();
        const Room lobby = rooms.room(12);
        // Two sets of one room are joined byte by byte, since one RoomSet can't hold the same room
        // twice. The joined bytes can be read because serialized rooms simply follow one another,
        // with no count in front.
        QTest::newRow("a room twice is held once")
            << int32(7) + byteArray(RoomSerializer::toByteArray(RoomSet({lobby}))
                                    + RoomSerializer::toByteArray(RoomSet({lobby})))
                + byteArray(NetworkMessageUtil::toByteArray(QList<UserToRoomRelation>()))
            << makeMessage<RoomsByRoomIdsResponse>(7, RoomSet({lobby}), UserToRoomRelationSet()) << QStringList();
        // From the inside out: int64(12) takes 9 bytes, and wrapped as one room it takes 1 + 4 + 9
        // = 14, starting with 24 for a byte array and 9 for its length. The room has a value at
        // index 0 but none at index 1, where a qint8 is expected. One unreadable room makes the
        // whole response null.
        QTest::newRow("a room that is no room")
            << int32(7) + byteArray(byteArray(int64(12))) + byteArray({}) << makeMessage<RoomsByRoomIdsResponse>()
            << QStringList{"critical \"Cannot read qint8 by index 1\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(14)[24, 9, 0 .. 0, 0, 0], "
                           "ByteArray(0)[]]\""};
        // Empty rooms bytes are fine in themselves. The response is null because the second
        // argument is absent, which is not the same as empty.
        QTest::newRow("relations missing") << int32(7) + byteArray({}) << makeMessage<RoomsByRoomIdsResponse>()
                                           << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[]]\""};
        // The failure is logged at three levels, innermost first: the relation that holds only one
        // number, the list around it, and the response. The expected lines have to be given in
        // that order.
        QTest::newRow("a relation that is no relation")
            << int32(7) + byteArray({}) + byteArray(byteArray(int64(4))) << makeMessage<RoomsByRoomIdsResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int64:4]\"",
                           "critical Wrong args: \"ArgList[ByteArray(9)[8, 4, 0 .. 0, 0, 0]]\"",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], "
                           "ByteArray(14)[24, 9, 0 .. 0, 0, 0]]\""};
    }
    void roomsResponse() { MessageTableTest::decode<RoomsByRoomIdsResponse>(); }

    void createPublicRoomRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // The boolean after the name is ignored without a log line, so extra arguments at the end
        // do no harm to a request. Missing or mistyped ones make it null.
        QTest::newRow("name") << int32(7) + string("Lobby") + boolean(true)
                              << decoded<CreatePublicRoomRequest>(int32(7) + string("Lobby")) << QStringList();
        QTest::newRow("name as Int64") << int32(7) + int64(1) << makeMessage<CreatePublicRoomRequest>()
                                       << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:1]\""};
    }
    void createPublicRoomRequest() { MessageTableTest::decode<CreatePublicRoomRequest>(); }

    void createdRoomResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        // An id that arrives beside an error is kept as sent: 3 stays 3. The -1 comes from
        // building a refusal without an id, not from reading one.
        QTest::newRow("error and id") << int32(7) + MessageTableTest::refusalItem() + int64(3)
                                      << makeMessage<CreatePublicRoomResponse>(7, MessageTableTest::refusal(),
                                                                               qint64(3))
                                      << QStringList();
        // Bad content in the error argument is treated more mildly than a wrong argument list. It
        // is logged and read as NoError, and the response keeps its request id and room id 12.
        QTest::newRow("error bytes that are no error: NoError")
            << int32(7) + byteArray(hex("ff")) + int64(12) << makeMessage<CreatePublicRoomResponse>(7, qint64(12))
            << QStringList{"critical Invalid serializedResponseError"};
        QTest::newRow("id missing: null, id -1")
            << int32(7) + byteArray({}) << makeMessage<CreatePublicRoomResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[]]\""};
    }
    void createdRoomResponse() { MessageTableTest::decode<CreatePublicRoomResponse>(); }

    void deleteRoomRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        // Argument types have to match exactly, so 12 sent as Int32 is not widened to the Int64
        // room id.
        QTest::newRow("id as Int32") << int32(7) + int32(12) << makeMessage<DeleteRoomRequest>()
                                     << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:12]\""};
    }
    void deleteRoomRequest() { MessageTableTest::decode<DeleteRoomRequest>(); }

    void renamePublicRoomRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("name missing") << int32(7) + int64(12) << makeMessage<RenamePublicRoomRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12]\""};
    }
    void renamePublicRoomRequest() { MessageTableTest::decode<RenamePublicRoomRequest>(); }

    void cloneResponse_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("id") << int32(7) + byteArray({}) + int64(13)
                            << makeMessage<ClonePublicRoomResponse>(7, qint64(13)) << QStringList();
        // The error argument is valid and empty here, yet the mistyped id after it still makes the
        // whole response null.
        QTest::newRow("id as Int32")
            << int32(7) + byteArray({}) + int32(13) << makeMessage<ClonePublicRoomResponse>()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(0)[], Int32:13]\""};
    }
    void cloneResponse() { MessageTableTest::decode<ClonePublicRoomResponse>(); }

    void clonePublicRoomRequest_data()
    {
        MessageTableTest::addDecodeColumns();
        QTest::newRow("name missing") << int32(7) + int64(12) << makeMessage<ClonePublicRoomRequest>()
                                      << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:12]\""};
    }
    void clonePublicRoomRequest() { MessageTableTest::decode<ClonePublicRoomRequest>(); }

    // A row is a request and the bytes of the reply that refuses it, with an empty byte array
    // where the request has no such reply. The reply repeats the request id, 42, so that the
    // sender can match it, and has the type of the request's own response.
    void errorReply_data()
    {
        MessageTableTest::addErrorReplyColumns();
        const QByteArray refusal = MessageTableTest::refusalItem();
        // The chart and rooms responses have no argument that could carry an error, which fits
        // with no reply being expected for these two requests.
        QTest::newRow("chart: none") << makeMessage<UsersToRoomsChartRequest>(42, QByteArray()) << QByteArray();
        QTest::newRow("rooms by ids: none") << makeMessage<RoomsByRoomIdsRequest>(42, FlatSet<qint64>{1})
                                            << QByteArray();
        QTest::newRow("create public room") << decoded<CreatePublicRoomRequest>(int32(42) + string("x"))
                                            << hex("b500") + int32(42) + refusal + int64(-1);
        // Delete and rename replies end with the error, while the replies to the two create
        // requests go on with -1 for the room id.
        QTest::newRow("delete room") << decoded<DeleteRoomRequest>(int32(42) + int64(12))
                                     << hex("b700") + int32(42) + refusal;
        QTest::newRow("rename public room") << decoded<RenamePublicRoomRequest>(int32(42) + int64(12) + string("x"))
                                            << hex("b900") + int32(42) + refusal;
        QTest::newRow("create private room") << decoded<CreatePrivateRoomRequest>(int32(42) + int64(9))
                                             << hex("bb00") + int32(42) + refusal + int64(-1);
        // No reply is expected although ClonePublicRoomResponse has an error argument, so the
        // response type alone doesn't tell whether a request is answered with an error.
        QTest::newRow("clone public room: none")
            << decoded<ClonePublicRoomRequest>(int32(42) + int64(12) + string("x")) << QByteArray();
    }
    // The error given here must be the one whose bytes refusalItem() puts into the rows.
    void errorReply() { MessageTableTest::errorReply(MessageTableTest::refusal()); }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(RoomMessagesTest)
#include "RoomMessagesTest.moc"
