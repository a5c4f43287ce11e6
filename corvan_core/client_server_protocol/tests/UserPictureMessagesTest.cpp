/*
 * Pins down the bytes, printed text and parsing of the messages that fetch, set and announce user
 * pictures, thumbnails and their checksums. The write and read rows are compared by
 * MessageTableTest, while status names and the effect of asking for compression are checked here
 * directly. The shared sample picture has a hex form and a text form, and all three must change
 * together. The read rows separate input that is repaired, such as an unknown status, from input
 * that rejects the whole message, such as a picture that cannot be parsed.
 */
#include "client_server_protocol/SetUserPictureRequest.h"
#include "client_server_protocol/UserPictureChangedEvent.h"
#include "client_server_protocol/UserPictureRequest.h"
#include "client_server_protocol/UserPictureResponse.h"
#include "client_server_protocol/UserPicturesChecksumRequest.h"
#include "client_server_protocol/UserPicturesChecksumResponse.h"
#include "client_server_protocol/UserThumbnailsRequest.h"
#include "client_server_protocol/UserThumbnailsResponse.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// Written out, this picture takes 9 + 8 + 5 + 9 + 9 = 40 bytes, which is the 0x28 in the rows that
// use it. Longer image data changes that length too.
const UserPicture picture(42, "abc", UserPictureProperties(), 100, 200);
// In order: user id 42, the image bytes abc, empty properties, then the times 100 (0x64) and 200
// (0xc8), low byte first. The outer type byte and length are not included, so callers put them in
// front.
const char *const pictureHex = "08 2a00000000000000 18 03000000 616263 18 00000000 08 6400000000000000"
                               "08 c800000000000000";
const QString pictureText = QStringLiteral("UserPicture[m_userId=42, m_imageData.length()=3, "
                                           "m_properties=UserPictureProperties[], m_createdUtcMillis=100, "
                                           "m_lastModifiedUtcMillis=200]");

// Builds the expected response to request 7 about user 42. The status is given as the two hex
// digits that follow type byte 02. The picture item must bring its own type byte and length; its
// content may be part of it or be appended by the caller.
QByteArray pictureResponse(const char *status, const char *pictureItem)
{
    return hex("1400 06 07000000 02") + hex(status) + hex("08 2a00000000000000") + hex(pictureItem);
}

} // namespace

class UserPictureMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        QTest::newRow("checksums request") << makeMessage<UserPicturesChecksumRequest>(7) << hex("1100 06 07000000")
                                           << "UserPicturesChecksumRequest[requestId()=7]";
        // The text starts with NoErrorText, yet the bytes go straight from the request id to the
        // two checksums: this response does not write an error argument.
        QTest::newRow("checksums in hex")
            << makeMessage<UserPicturesChecksumResponse>(7, hex("aa"), hex("bbcc"))
            << hex("1200 06 07000000 18 01000000 aa 18 02000000 bbcc")
            << "UserPicturesChecksumResponse[" + NoErrorText
                   + ", m_byMutualRoomsUserPicturesChecksum=aa, m_allUserPicturesChecksum=bbcc]";
        QTest::newRow("picture request") << makeMessage<UserPictureRequest>(7, 42, 100)
                                         << hex("1300 06 07000000 08 2a00000000000000 08 6400000000000000")
                                         << "UserPictureRequest[requestId()=7, m_userId=42, "
                                            "m_userPictureLastModifiedUtcMillis=100]";
        QTest::newRow("picture response with the picture")
            << makeMessage<UserPictureResponse>(7, UserPictureResponse::CreatedOrUpdated, 42, picture)
            << pictureResponse("02", "18 28000000") + hex(pictureHex)
            << "UserPictureResponse[" + NoErrorText + ", displayName(m_status)=CreatedOrUpdated, m_userId=42, m_userPicture="
                   + pictureText + "]";
        // A null picture still takes its place as an argument of length 0, so the response keeps
        // the same four arguments as one with a picture.
        QTest::newRow("picture not found: empty picture bytes")
            << makeMessage<UserPictureResponse>(7, UserPictureResponse::StatusNotFound, 42, UserPicture())
            << pictureResponse("00", "18 00000000")
            << "UserPictureResponse[" + NoErrorText
                   + ", displayName(m_status)=StatusNotFound, m_userId=42, m_userPicture=UserPicture[Null]]";
        // Request id 7 is present in the bytes; it is the printed text that leaves it out.
        QTest::newRow("set picture: no request id, data by size")
            << makeMessage<SetUserPictureRequest>(7, 42, QByteArray("abc"), UserPictureProperties())
            << hex("b000 06 07000000 08 2a00000000000000 18 03000000 616263 18 00000000")
            << "SetUserPictureRequest[m_userId=42, m_userPictureData.size()=3, "
               "m_userPictureProperties=UserPictureProperties[]]";
        QTest::newRow("set picture response") << makeMessage<SetUserPictureResponse>(7, ResponseError())
                                              << hex("b100 06 07000000 18 00000000")
                                              << "SetUserPictureResponse[" + NoErrorText + "]";
        QTest::newRow("picture changed") << makeMessage<UserPictureChangedEvent>(picture)
                                         << hex("8400 18 28000000") + hex(pictureHex)
                                         << "UserPictureChangedEvent[m_userPicture=" + pictureText + "]";
        QTest::newRow("null picture changed event") << makeMessage<UserPictureChangedEvent>()
                                                    << hex("8400 18 00000000") << "UserPictureChangedEvent[Null]";
        // The set is built from 5, 3 and written as 3, 5. Type byte 12 is followed by a count and
        // then bare eight-byte ids, without a type byte for each.
        QTest::newRow("thumbnails request: ids ascending, no request id")
            << makeMessage<UserThumbnailsRequest>(7, FlatSet<qint64>{5, 3})
            << hex("d000 06 07000000 12 02000000 0300000000000000 0500000000000000")
            << "UserThumbnailsRequest[m_userIds.size()=2]";
        // QMap iterates in key order, so user 3 is written before user 7. The empty thumbnail of
        // user 3 keeps its pair, with length 0, and counts towards the 2.
        QTest::newRow("thumbnails: count, then pairs by user id")
            << makeMessage<UserThumbnailsResponse>(7, QMap<qint64, QByteArray>{{7, "B"}, {3, QByteArray()}})
            << hex("d100 06 07000000 06 02000000 08 0300000000000000 18 00000000 08 0700000000000000 18 01000000 42")
            << "UserThumbnailsResponse[" + NoErrorText + ", m_userThumbnails.count()=2]";
        QTest::newRow("no thumbnails") << makeMessage<UserThumbnailsResponse>(7, QMap<qint64, QByteArray>())
                                       << hex("d100 06 07000000 06 00000000")
                                       << "UserThumbnailsResponse[" + NoErrorText + ", m_userThumbnails.count()=0]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // The second checksum may be absent when read: it becomes empty and is written back as an
        // argument of length 0.
        QTest::newRow("checksums without the second")
            << hex("1200 06 07000000 18 01000000 aa") << hex("1200 06 07000000 18 01000000 aa 18 00000000")
            << QStringList();
        // Unlike an absent checksum, one of the wrong type rejects the message. The log prints
        // bytes as signed numbers, so aa, 170, appears as 170 - 256 = -86.
        QTest::newRow("second checksum as Int32")
            << hex("1200 06 07000000 18 01000000 aa 06 01000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(1)[-86], Int32:1]\"",
                           "critical Cannot create UserPicturesChecksumResponse from QByteArray"};
        // An unknown status does not reject the response: 7 is logged and replaced by 1, so 01 is
        // written back.
        QTest::newRow("picture status 7 reads as not modified")
            << pictureResponse("07", "18 00000000") << pictureResponse("01", "18 00000000")
            << QStringList{"critical Unexpected statusValue: 7"};
        // Type byte 08 needs eight bytes after it and only one follows, so the nested list cannot
        // be parsed. That failure rejects the whole response, and the log runs from the inner
        // error to the outer one.
        QTest::newRow("picture bytes that are no picture")
            << pictureResponse("02", "18 02000000 0801") << QByteArray()
            << QStringList{"critical \"Cannot create ArgList from QByteArray\"",
                           "critical Wrong args: \"ArgList[Int32:7, Int8:2, Int64:42, ByteArray(2)[8, 1]]\"",
                           "critical Cannot create UserPictureResponse from QByteArray"};
        QTest::newRow("picture request missing its time")
            << hex("1300 06 07000000 08 2a00000000000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int64:42]\"",
                           "critical Cannot create UserPictureRequest from QByteArray"};
        QTest::newRow("set picture with empty data")
            << hex("b000 06 07000000 08 2a00000000000000 18 00000000 18 00000000")
            << hex("b000 06 07000000 08 2a00000000000000 18 00000000 18 00000000") << QStringList();
        // The bytes ffff cause no log line and are not kept: the properties are written back with
        // length 0.
        QTest::newRow("set picture: any properties bytes read as the empty record")
            << hex("b000 06 07000000 08 2a00000000000000 18 01000000 61 18 02000000 ffff")
            << hex("b000 06 07000000 08 2a00000000000000 18 01000000 61 18 00000000") << QStringList();
        // Here the nested bytes do form a valid list, but it holds the user id alone, so reading
        // fails at index 1, where the image data belongs.
        QTest::newRow("picture changed with a cut picture")
            << hex("8400 18 09000000 08 2a00000000000000") << QByteArray()
            << QStringList{"critical \"Cannot read QByteArray by index 1\"",
                           "critical Wrong args: \"ArgList[ByteArray(9)[8, 42, 0 .. 0, 0, 0]]\"",
                           "critical Cannot create UserPictureChangedEvent from QByteArray"};
        QTest::newRow("thumbnails request: ids 5, 3, 5 read as 3, 5")
            << hex("d000 06 07000000 12 03000000 0500000000000000 0300000000000000 0500000000000000")
            << hex("d000 06 07000000 12 02000000 0300000000000000 0500000000000000") << QStringList();
        // Both pairs belong to user 7, so 42 replaces 41. The count written back is 1, the number
        // of entries kept, not the 2 that was read.
        QTest::newRow("thumbnails: a later pair for a user replaces")
            << hex("d100 06 07000000 06 02000000 08 0700000000000000 18 01000000 41 08 0700000000000000 18 01000000 42")
            << hex("d100 06 07000000 06 01000000 08 0700000000000000 18 01000000 42") << QStringList();
        // Three pairs need 2 + 3 * 2 = 8 arguments and six are present. The message is rejected as
        // a whole; the two complete pairs are not kept.
        QTest::newRow("thumbnails: count 3 over two pairs")
            << hex("d100 06 07000000 06 03000000 08 0700000000000000 18 00000000 08 0800000000000000 18 00000000")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:3, Int64:7, ByteArray(0)[], Int64:8, "
                           "ByteArray(0)[]]\"",
                           "critical Cannot create UserThumbnailsResponse from QByteArray"};
        // The count is the largest Int32, and twice that number no longer fits in an Int32, which
        // matters to any check of the count against the arguments.
        QTest::newRow("thumbnails: a count far beyond the pairs")
            << hex("d100 06 07000000 06 ffffff7f 08 0700000000000000 18 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:2147483647, Int64:7, ByteArray(0)[]]\"",
                           "critical Cannot create UserThumbnailsResponse from QByteArray"};
        // A negative count is taken as no pairs: the pair after it is ignored without a log line
        // and 0 is written back.
        QTest::newRow("thumbnails: count -1 reads nothing")
            << hex("d100 06 07000000 06 ffffffff 08 0700000000000000 18 00000000")
            << hex("d100 06 07000000 06 00000000") << QStringList();
    }
    void read() { MessageTableTest::read(); }

    void statusNames_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("not found") << 0 << 0 << "StatusNotFound" << QStringList();
        QTest::newRow("not modified") << 1 << 1 << "StatusNotModified" << QStringList();
        QTest::newRow("created or updated") << 2 << 2 << "CreatedOrUpdated" << QStringList();
        // The valid numbers are 0 to 2, so 3 and -1 lie just past either end. Both become 1 and
        // leave one log line.
        QTest::newRow("3") << 3 << 1 << "StatusNotModified" << QStringList{"critical Unexpected statusValue: 3"};
        QTest::newRow("-1") << -1 << 1 << "StatusNotModified" << QStringList{"critical Unexpected statusValue: -1"};
    }

    void statusNames()
    {
        QFETCH(int, value);
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(QStringList, log);
        // The capture must exist before the cast, which is the call expected to log. Its lines are
        // compared last, so an extra line from displayName would fail the row as well.
        LogCapture capture;
        const UserPictureResponse::Status cast = UserPictureResponse::castToStatus(qint8(value));
        QCOMPARE(int(cast), status);
        QCOMPARE(UserPictureResponse::displayName(cast), name);
        QCOMPARE(capture.lines(), log);
    }

    // Pictures and thumbnails are already compressed images: never deflated.
    void picturesAreNeverCompressed_data()
    {
        QTest::addColumn<MessagePtr>("message");
        // A thousand equal bytes shrink greatly under deflate, so compressed output could not
        // equal the plain bytes.
        const UserPicture large(42, QByteArray(1000, 'x'), UserPictureProperties(), 100, 200);
        QTest::newRow("picture response")
            << makeMessage<UserPictureResponse>(7, UserPictureResponse::CreatedOrUpdated, 42, large);
        QTest::newRow("picture changed") << makeMessage<UserPictureChangedEvent>(large);
        QTest::newRow("set picture")
            << makeMessage<SetUserPictureRequest>(7, 42, QByteArray(1000, 'x'), UserPictureProperties());
        QTest::newRow("thumbnails")
            << makeMessage<UserThumbnailsResponse>(7, QMap<qint64, QByteArray>{{1, QByteArray(1000, 'x')}});
    }

    void picturesAreNeverCompressed()
    {
        QFETCH(MessagePtr, message);
        QCOMPARE(message->toByteArray(true), message->toByteArray(false));
    }

    // The static_cast goes round castToStatus, which would turn 9 into 1, so displayName itself
    // meets a number without a name. It has to log the number and return its digits.
    void nameOfAStoredNumber()
    {
        LogCapture capture;
        QCOMPARE(UserPictureResponse::displayName(static_cast<UserPictureResponse::Status>(9)), QStringLiteral("9"));
        QCOMPARE(capture.lines(), QStringList{"critical Unexpected status: 9"});
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The .moc include
// after it is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(UserPictureMessagesTest)
#include "UserPictureMessagesTest.moc"
