/*
 * Checks the three requests that set room or global permissions, and their responses, as bytes, as
 * text and after decoding. Permissions travel as one opaque blob behind the ids, and the rows take
 * that blob from toByteArray() of the permission objects. They therefore check the order, tags and
 * framing of the arguments and not the layout of a permission record. The last slot passes a
 * request through its argument list and compares the fields one by one.
 */
#include "client_server_protocol/SetPersonalGlobalPermissionsRequest.h"
#include "client_server_protocol/SetPersonalRoomPermissionsRequest.h"
#include "client_server_protocol/SetSpecificRoomPermissionsRequest.h"

#include "MessageTableTest.h"

#include <QtEndian>

using namespace client_server_protocol;

namespace {

// Denied throughout, so it can be told from the default object, which the rows below treat as all
// Inherited.
RoomPermissions someRoomPermissions()
{
    return RoomPermissions::allDenied();
}

// Uses all three states, and no two neighbouring arguments are equal.
GlobalPermissions someGlobalPermissions()
{
    return GlobalPermissions(PermissionState::Granted, PermissionState::Denied, PermissionState::Inherited,
                             PermissionState::Granted, PermissionState::Denied, PermissionState::Inherited,
                             PermissionState::Granted);
}

} // namespace

class PersonalPermissionsMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        const RoomPermissions room = someRoomPermissions();
        const GlobalPermissions global = someGlobalPermissions();
        // The permissions of a null request: it writes the blob of a default object, not an empty
        // one.
        const RoomPermissions inherited;

        // No requestId() item in any of the requests.
        QTest::newRow("specific room")
            << makeMessage<SetSpecificRoomPermissionsRequest>(5, qint64(11), room)
            << hex("2a01 06 05000000 08 0b00000000000000") + item_bytes::byteArray(room.toByteArray())
            << "SetSpecificRoomPermissionsRequest[m_roomId=11, m_specificRoomPermissions=" + room.toString() + "]";
        QTest::newRow("personal global")
            << makeMessage<SetPersonalGlobalPermissionsRequest>(5, qint64(11), global)
            << hex("2c01 06 05000000 08 0b00000000000000") + item_bytes::byteArray(global.toByteArray())
            << "SetPersonalGlobalPermissionsRequest[m_userId=11, m_personalGlobalPermissions=" + global.toString()
                   + "]";
        // The user comes first on the wire, the room first in the text.
        QTest::newRow("personal room")
            << makeMessage<SetPersonalRoomPermissionsRequest>(5, qint64(11), qint64(22), room)
            << hex("2e01 06 05000000 08 0b00000000000000 08 1600000000000000") + item_bytes::byteArray(room.toByteArray())
            << "SetPersonalRoomPermissionsRequest[m_roomId=22, m_userId=11, m_personalRoomPermissions="
                   + room.toString() + "]";
        // All three ids are written as 0, so the four arguments are there even for a null request.
        QTest::newRow("null personal room")
            << makeMessage<SetPersonalRoomPermissionsRequest>()
            << hex("2e01 06 00000000 08 0000000000000000 08 0000000000000000") + item_bytes::byteArray(inherited.toByteArray())
            << "SetPersonalRoomPermissionsRequest[Null]";
        // The error blob is hex 22, or 34 bytes: 2 for the Int8 code, 5 for the string's tag and
        // length, and 27 (1b) for the text.
        QTest::newRow("specific room response")
            << makeMessage<SetSpecificRoomPermissionsResponse>(5, ResponseError(QStringLiteral("Room not found by roomId=11")))
            << hex("2b01 06 05000000 18 22000000 02 01 1a 1b000000") + QByteArray("Room not found by roomId=11")
            << "SetSpecificRoomPermissionsResponse[m_requestId=5, m_error=ResponseError[m_errorCode.name()="
               "CommonError, m_errorText=Room not found by roomId=11]]";
        // An empty error blob stands for success, and the text then shows NoError with nothing
        // after m_errorText=.
        QTest::newRow("personal global response")
            << makeMessage<SetPersonalGlobalPermissionsResponse>(5, ResponseError()) << hex("2d01 06 05000000 18 00000000")
            << "SetPersonalGlobalPermissionsResponse[m_requestId=5, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=]]";
        QTest::newRow("personal room response")
            << makeMessage<SetPersonalRoomPermissionsResponse>(5, ResponseError()) << hex("2f01 06 05000000 18 00000000")
            << "SetPersonalRoomPermissionsResponse[m_requestId=5, m_error=ResponseError[m_errorCode.name()=NoError, "
               "m_errorText=]]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        const QByteArray inherited = item_bytes::byteArray(RoomPermissions().toByteArray());

        // The empty blob is accepted, and writing the request again gives the blob of a default
        // RoomPermissions, so the two byte columns are stated separately.
        QTest::newRow("empty record: all Inherited")
            << hex("2a01 06 05000000 08 0b00000000000000 18 00000000")
            << hex("2a01 06 05000000 08 0b00000000000000") + inherited << QStringList();
        QTest::newRow("fourth argument ignored")
            << hex("2a01 06 05000000 08 0b00000000000000 18 00000000 01 01")
            << hex("2a01 06 05000000 08 0b00000000000000") + inherited << QStringList();
        // Tag 06 makes the user id an Int32. The value 11 would fit, but the type must be Int64,
        // so the request is refused and no bytes are expected.
        QTest::newRow("user id as Int32")
            << hex("2c01 06 05000000 06 0b000000 18 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:5, Int32:11, ByteArray(0)[]]\"",
                           "critical Cannot create SetPersonalGlobalPermissionsRequest from QByteArray"};
        // The single byte ff, printed as -1, cannot be read as a map of arguments. Three lines
        // follow from the inside out: the blob, the argument list, the request.
        QTest::newRow("bytes that are no record")
            << hex("2e01 06 05000000 08 0b00000000000000 08 1600000000000000 18 01000000 ff") << QByteArray()
            << QStringList{"critical ArgMap::fromByteArray failed",
                           "critical Wrong args: \"ArgList[Int32:5, Int64:11, Int64:22, ByteArray(1)[-1]]\"",
                           "critical Cannot create SetPersonalRoomPermissionsRequest from QByteArray"};
        QTest::newRow("response, empty error bytes")
            << hex("2b01 06 05000000 18 00000000") << hex("2b01 06 05000000 18 00000000") << QStringList();
    }
    void read() { MessageTableTest::read(); }

    void decodedFields()
    {
        // Goes from toArgs() to fromArgs() without bytes in between. The user id 11 and the room
        // id 22 differ, so mixing up the two would be noticed.
        const SetPersonalRoomPermissionsRequest sent(5, 11, 22, someRoomPermissions());
        const auto request = SetPersonalRoomPermissionsRequest::fromArgs(sent.toArgs());
        QCOMPARE(request.requestId(), 5);
        QCOMPARE(request.userId(), qint64(11));
        QCOMPARE(request.roomId(), qint64(22));
        QCOMPARE(request.personalRoomPermissions().toByteArray(), someRoomPermissions().toByteArray());
    }
};

QTEST_GUILESS_MAIN(PersonalPermissionsMessagesTest)
#include "PersonalPermissionsMessagesTest.moc"
