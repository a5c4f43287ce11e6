/*
 * Pins the bytes, the printed text and the refusals of the messages that get, set and announce
 * basic permissions, in three families: global, public rooms and private rooms. Requests and
 * responses start with an Int32 request id, while changed events carry the permissions record
 * alone. Write rows go from message to bytes and text; read rows go from bytes to a message and
 * back to bytes, with the log lines expected on the way. MessageTableTest does the comparing for
 * both tables, and decodedRecord() looks at the accessors directly.
 */
#include "client_server_protocol/BasicGlobalPermissionsChangedEvent.h"
#include "client_server_protocol/BasicGlobalPermissionsRequest.h"
#include "client_server_protocol/BasicGlobalPermissionsResponse.h"
#include "client_server_protocol/BasicPrivateRoomPermissionsChangedEvent.h"
#include "client_server_protocol/BasicPrivateRoomPermissionsRequest.h"
#include "client_server_protocol/BasicPrivateRoomPermissionsResponse.h"
#include "client_server_protocol/BasicPublicRoomPermissionsChangedEvent.h"
#include "client_server_protocol/BasicPublicRoomPermissionsRequest.h"
#include "client_server_protocol/BasicPublicRoomPermissionsResponse.h"
#include "client_server_protocol/SetBasicGlobalPermissionsRequest.h"
#include "client_server_protocol/SetBasicPrivateRoomPermissionsRequest.h"
#include "client_server_protocol/SetBasicPublicRoomPermissionsRequest.h"

#include "MessageTableTest.h"

#include <QtEndian>

using namespace client_server_protocol;

namespace {

// A ByteArray item holding the bytes.
GlobalPermissions mixedGlobal()
{
    // The states cycle through Denied, Granted and Inherited, so all three occur and no two
    // neighbours are equal. Swapping two adjacent fields would therefore change the record;
    // swapping the first and fourth, both Denied, would not.
    return GlobalPermissions(PermissionState::Denied, PermissionState::Granted, PermissionState::Inherited,
                             PermissionState::Denied, PermissionState::Granted, PermissionState::Inherited,
                             PermissionState::Denied);
}

} // namespace

// Qt Test calls write_data() before write() and read_data() before read(), matching them by name.
// decodedRecord() has no table and runs once.
class BasicPermissionsMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        // Must come before the first newRow(). The columns are message, bytes, text.
        MessageTableTest::addWriteColumns();
        const GlobalPermissions global = mixedGlobal();
        const RoomPermissions granted = RoomPermissions::allGranted();
        const RoomPermissions inherited;

        // After the two leading bytes that tell the message types apart, 06 marks an Int32 and
        // 07000000 is 7 in little-endian order.
        QTest::newRow("get request") << makeMessage<BasicGlobalPermissionsRequest>(7) << hex("ec00 06 07000000")
                                     << "BasicGlobalPermissionsRequest[requestId()=7]";
        QTest::newRow("get request, public rooms") << makeMessage<BasicPublicRoomPermissionsRequest>(7)
                                                   << hex("2501 06 07000000")
                                                   << "BasicPublicRoomPermissionsRequest[requestId()=7]";
        // A null request still writes its id item, as 0; only the text says Null.
        QTest::newRow("null get request, private rooms") << makeMessage<BasicPrivateRoomPermissionsRequest>()
                                                         << hex("3201 06 00000000")
                                                         << "BasicPrivateRoomPermissionsRequest[Null]";
        // No error on the wire.
        QTest::newRow("get response")
            << makeMessage<BasicGlobalPermissionsResponse>(7, global)
            << hex("ed00 06 07000000") + item_bytes::byteArray(global.toByteArray())
            << "BasicGlobalPermissionsResponse[" + NoErrorText + ", m_basicGlobalPermissions=" + global.toString() + "]";
        // The bytes end after the id and the record, yet the printed text still begins with
        // NoErrorText.
        QTest::newRow("get response, private rooms")
            << makeMessage<BasicPrivateRoomPermissionsResponse>(7, granted)
            << hex("3301 06 07000000") + item_bytes::byteArray(granted.toByteArray())
            << "BasicPrivateRoomPermissionsResponse[" + NoErrorText + ", m_basicPrivateRoomPermissions="
                   + granted.toString() + "]";
        // No requestId() item.
        QTest::newRow("set request")
            << makeMessage<SetBasicPublicRoomPermissionsRequest>(7, granted)
            << hex("2701 06 07000000") + item_bytes::byteArray(granted.toByteArray())
            << "SetBasicPublicRoomPermissionsRequest[m_basicPublicRoomPermissions=" + granted.toString() + "]";
        // Null does not mean short: both items are written, id 0 and the record of a default
        // GlobalPermissions.
        QTest::newRow("null set request") << makeMessage<SetBasicGlobalPermissionsRequest>()
                                          << hex("ee00 06 00000000") + item_bytes::byteArray(GlobalPermissions().toByteArray())
                                          << "SetBasicGlobalPermissionsRequest[Null]";
        // The error is a ByteArray item (18) of length 0a000000, that is 10: the two bytes 02 01,
        // then a String (1a) of length 3 holding "abc", so 2+1+4+3.
        QTest::newRow("set response")
            << makeMessage<SetBasicPrivateRoomPermissionsResponse>(7, ResponseError(QStringLiteral("abc")))
            << hex("3501 06 07000000 18 0a000000 02 01 1a 03000000 616263")
            << "SetBasicPrivateRoomPermissionsResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()="
               "CommonError, m_errorText=abc]]";
        // No error is an empty ByteArray item, not an absent one. The read table refuses a set
        // response that lacks the item.
        QTest::newRow("set response, global, no error")
            << makeMessage<SetBasicGlobalPermissionsResponse>(7, ResponseError())
            << hex("ef00 06 07000000 18 00000000") << "SetBasicGlobalPermissionsResponse[" + NoErrorText + "]";
        // No m_isNull item: a null event prints its record.
        QTest::newRow("changed event") << makeMessage<BasicGlobalPermissionsChangedEvent>(global)
                                       << hex("f000") + item_bytes::byteArray(global.toByteArray())
                                       << "BasicGlobalPermissionsChangedEvent[m_basicGlobalPermissions="
                                              + global.toString() + "]";
        // A null event writes the same bytes as one holding a default record, so the bytes alone
        // do not tell them apart.
        QTest::newRow("null changed event") << makeMessage<BasicPublicRoomPermissionsChangedEvent>()
                                            << hex("2901") + item_bytes::byteArray(inherited.toByteArray())
                                            << "BasicPublicRoomPermissionsChangedEvent[m_basicPublicRoomPermissions="
                                                   + inherited.toString() + "]";
        QTest::newRow("changed event, private rooms")
            << makeMessage<BasicPrivateRoomPermissionsChangedEvent>(granted)
            << hex("3601") + item_bytes::byteArray(granted.toByteArray())
            << "BasicPrivateRoomPermissionsChangedEvent[m_basicPrivateRoomPermissions=" + granted.toString() + "]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        // Rows hold the incoming bytes, the bytes the decoded message writes back, and the log
        // lines. Empty bytes in the second column go with a refused message.
        MessageTableTest::addReadColumns();
        const QByteArray global = mixedGlobal().toByteArray();
        const QByteArray inheritedRoom = RoomPermissions().toByteArray();

        // The surplus Int32 of 8 is accepted without a log line and is gone when the message is
        // written again.
        QTest::newRow("get request with an extra argument")
            << hex("ec00 06 07000000 06 08000000") << hex("ec00 06 07000000") << QStringList();
        QTest::newRow("get response")
            << hex("ed00 06 07000000") + item_bytes::byteArray(global) << hex("ed00 06 07000000") + item_bytes::byteArray(global)
            << QStringList();
        // A record of length 0 is valid and stands for the default one, so the bytes written back
        // are those of RoomPermissions(), not a copy of the input.
        QTest::newRow("set request with empty bytes: all Inherited")
            << hex("2701 06 07000000 18 00000000") << hex("2701 06 07000000") + item_bytes::byteArray(inheritedRoom)
            << QStringList();
        QTest::newRow("set request with a third argument")
            << hex("ee00 06 07000000") + item_bytes::byteArray(global) + hex("01 01")
            << hex("ee00 06 07000000") + item_bytes::byteArray(global) << QStringList();
        // Length 0 does not help here: 1a is a String item, and the record must be a ByteArray.
        QTest::newRow("set request, record of another type")
            << hex("ee00 06 07000000 1a 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[]]\"",
                           "critical Cannot create SetBasicGlobalPermissionsRequest from QByteArray"};
        // The item has the right type, so the refusal comes from parsing its content, which adds
        // the ArgMap line ahead of the other two. The log shows the byte ff as a signed char, -1.
        QTest::newRow("set request, bytes that are no record")
            << hex("3401 06 07000000 18 01000000 ff") << QByteArray()
            << QStringList{"critical ArgMap::fromByteArray failed",
                           "critical Wrong args: \"ArgList[Int32:7, ByteArray(1)[-1]]\"",
                           "critical Cannot create SetBasicPrivateRoomPermissionsRequest from QByteArray"};
        // A valid id alone does not give a half-filled response; the whole message is refused. The
        // logged list shows how far the arguments went.
        QTest::newRow("get response without its record")
            << hex("2601 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create BasicPublicRoomPermissionsResponse from QByteArray"};
        // An event has no id, so its record is the first argument and nothing at all precedes it
        // in the list.
        QTest::newRow("changed event without arguments")
            << hex("f000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"",
                           "critical Cannot create BasicGlobalPermissionsChangedEvent from QByteArray"};
        QTest::newRow("set response without its error")
            << hex("2801 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create SetBasicPublicRoomPermissionsResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    // The record reaches the accessors value by value, and a get response
    // read from a set request's arguments carries NoError.
    void decodedRecord()
    {
        // Starts from an ArgList instead of bytes, so the order of the appends matters: the id is
        // argument 0, the record argument 1.
        const auto request = SetBasicGlobalPermissionsRequest::fromArgs(
            [] {
                ArgList args;
                args.appendInt32(3);
                args.appendByteArray(mixedGlobal().toByteArray());
                return args;
            }());
        // QVERIFY leaves the test on failure, so the accessors below are not compared on a null
        // request.
        QVERIFY(!request.isNull());
        QCOMPARE(request.requestId(), 3);
        QCOMPARE(request.basicGlobalPermissions(), mixedGlobal());

        // This works because a set request and a get response share one argument layout, an Int32
        // id followed by the record. An item added to either would break it.
        const auto response = BasicGlobalPermissionsResponse::fromArgs(request.toArgs());
        // The arguments hold no error item, so the response has to supply the default
        // ResponseError itself.
        QCOMPARE(response.error(), ResponseError());
        QCOMPARE(response.basicGlobalPermissions(), mixedGlobal());
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(BasicPermissionsMessagesTest)
#include "BasicPermissionsMessagesTest.moc"
