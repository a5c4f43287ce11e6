/*
 * Fills a test server with more data than one frame can carry, sends a request through its handler
 * and checks that the answer is cut to fit and not emptied. The first test is driven by a table:
 * each row brings a function that fills the server and builds the request, and one that counts the
 * items in the answer. The other two tests build their rooms themselves and also check which rooms
 * survive the cut. Every test run starts with a server of its own, so no data passes from one to
 * the next.
 */
#include "ProcessorTestRequests.h"
#include "ProcessorTestServer.h"

#include "AttachmentDao.h"
#include "RoomDao.h"
#include "UserDao.h"
#include "UserPictureDao.h"

#include "client_server_protocol/AttachmentsRequest.h"
#include "client_server_protocol/AttachmentSummaryChecksumsRequest.h"
#include "client_server_protocol/AttachmentSummaryChecksumsResponse.h"
#include "client_server_protocol/AttachmentsResponse.h"
#include "client_server_protocol/RoomsByRoomIdsRequest.h"
#include "client_server_protocol/RoomsByRoomIdsResponse.h"
#include "client_server_protocol/SearchUserRequest.h"
#include "client_server_protocol/SearchUserResponse.h"
#include "client_server_protocol/TextMessageSummaryChecksumsRequest.h"
#include "client_server_protocol/TextMessageSummaryChecksumsResponse.h"
#include "client_server_protocol/UserThumbnailsRequest.h"
#include "client_server_protocol/UserThumbnailsResponse.h"
#include "client_server_protocol/UsersByUserIdsRequest.h"
#include "client_server_protocol/UsersByUserIdsResponse.h"
#include "client_server_protocol/UsersToRoomsChartRequest.h"
#include "client_server_protocol/UsersToRoomsChartResponse.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <functional>

using namespace client_server_protocol;
using processor_test_requests::clientRequestOf;
using processor_test_requests::handlerAnswer;

namespace {

constexpr qint64 AnswersWithinFrameAdmin = 1;
// In bytes, 8 * 1024 * 1024. The rows below are sized against this number, so raising it means
// enlarging their data too, or nothing would be cut.
constexpr qint64 AnswersWithinFrameLimit = 8388608;

// Fills the server and gives the request, and how many items the answer holds.
using AnswersWithinFrameCase = std::function<std::shared_ptr<Request>(PermissionsFixture &)>;
using AnswersWithinFrameCount = std::function<qsizetype(const Response &)>;

// Users 100.. with a job description of the size given each.
QList<qint64> answersWithinFrameUsers(PermissionsFixture &data, int count, int descriptionSize)
{
    QList<qint64> ids;
    for (int i = 0; i < count; ++i) {
        // Ids from 100 up stay clear of the administrator's id 1.
        const qint64 userId = 100 + i;
        // The job description is the ninth argument and the only field with a size; the rest stay
        // empty, so descriptionSize alone decides how large a user gets.
        const UserProperties properties(QString(), QString(), QString(), QString(), QString(), QDate(), QString(),
                                        QString(), QString(descriptionSize, QLatin1Char('d')), {}, {}, {}, {}, {},
                                        false, false);
        data.storage->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                          QStringLiteral("hash"), UserStatus::Active, false,
                                                          properties, 1000, 1000));
        ids.append(userId);
    }
    return ids;
}

// A picture of noise, whose thumbnail stays large after JPEG encoding.
QByteArray answersWithinFrameNoisePicture()
{
    QImage image(64, 64, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on each run, so the size of the thumbnails does not
    // vary between runs.
    QRandomGenerator random(5);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so the noise reaches the server unsmoothed.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// An answer whose items would overflow a frame (the peer drops such a
// frame, and the request stays unanswered) holds the items that fit.
class AnswersWithinFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void answerFitsIntoOneFrame_data()
    {
        // QFETCH needs the exact type of the column. The rows therefore wrap their lambdas and
        // numbers in AnswersWithinFrameCase, AnswersWithinFrameCount and qsizetype; a bare lambda
        // or int would not match.
        QTest::addColumn<AnswersWithinFrameCase>("fill");
        QTest::addColumn<AnswersWithinFrameCount>("count");
        QTest::addColumn<qsizetype>("asked");

        // Five descriptions of 2000000 characters make 10000000, over the limit of 8388608 even at
        // one byte each. The lambda only runs when its row does, so the table itself stays cheap
        // to build.
        QTest::newRow("users by ids, 2 MB of profile each")
            << AnswersWithinFrameCase([](PermissionsFixture &data) -> std::shared_ptr<Request> {
                   return clientRequestOf<UsersByUserIdsRequest>(7, answersWithinFrameUsers(data, 5, 2000000));
               })
            << AnswersWithinFrameCount([](const Response &answer) {
                   // The cast is not checked at run time, so the response class named here must be
                   // the one that answers the row's request.
                   return static_cast<const UsersByUserIdsResponse &>(answer).users().users().size();
               })
            << qsizetype(5);
        QTest::newRow("found users, 2 MB of profile each")
            << AnswersWithinFrameCase([](PermissionsFixture &data) -> std::shared_ptr<Request> {
                   answersWithinFrameUsers(data, 5, 2000000);
                   // The five users are named user100 to user104, so the text user1 is found in
                   // each of them.
                   return clientRequestOf<SearchUserRequest>(7, QStringLiteral("user1"));
               })
            << AnswersWithinFrameCount([](const Response &answer) {
                   return static_cast<const SearchUserResponse &>(answer).foundUsers().size();
               })
            << qsizetype(5);
        // The descriptions are empty here, so the pictures have to fill the frame: 8388608 / 3000
        // is about 2796, and the answer is cut only if a user takes more bytes than that on
        // average. Plain pictures could shrink below it.
        QTest::newRow("thumbnails of 3000 users")
            << AnswersWithinFrameCase([](PermissionsFixture &data) -> std::shared_ptr<Request> {
                   const QList<qint64> ids = answersWithinFrameUsers(data, 3000, 0);
                   const QByteArray picture = answersWithinFrameNoisePicture();
                   for (qint64 userId : ids)
                       data.storage->userPictureDao()->insertOrReplaceUserPicture(
                           UserPicture(userId, picture, UserPictureProperties(), 1000, 1000));
                   return clientRequestOf<UserThumbnailsRequest>(7, ids);
               })
            << AnswersWithinFrameCount([](const Response &answer) {
                   return static_cast<const UserThumbnailsResponse &>(answer).userThumbnails().size();
               })
            << qsizetype(3000);
        // 10000 names of 1000 characters make 10000000, over the limit before any other field
        // counts. All the attachments hang on one message in one room.
        QTest::newRow("attachments of long names")
            << AnswersWithinFrameCase([](PermissionsFixture &data) -> std::shared_ptr<Request> {
                   data.addRoom(1);
                   data.addTextMessage(1, AnswersWithinFrameAdmin, 1);
                   QByteArray packedIds;
                   for (qint64 attachmentId = 1; attachmentId <= 10000; ++attachmentId) {
                       data.storage->attachmentDao()->insertAttachment(
                           Attachment(attachmentId, 1, 1, AttachmentState::Initial, QString(1000, QLatin1Char('f')),
                                      10, QByteArray(), AttachmentProperties(), 1000, 1000));
                       // The request takes its ids as one byte array, 8 bytes each in
                       // little-endian order whatever the machine; id 1 becomes a byte 1 followed
                       // by seven zero bytes.
                       char id[8];
                       qToLittleEndian(attachmentId, id);
                       packedIds.append(id, 8);
                   }
                   return clientRequestOf<AttachmentsRequest>(7, packedIds);
               })
            << AnswersWithinFrameCount([](const Response &answer) {
                   return static_cast<const AttachmentsResponse &>(answer).attachments().attachments().size();
               })
            << qsizetype(10000);
        QTest::newRow("rooms of 2 MB names, with their members")
            << AnswersWithinFrameCase([](PermissionsFixture &data) -> std::shared_ptr<Request> {
                   FlatSet<qint64> roomIds;
                   for (qint64 roomId = 1; roomId <= 5; ++roomId) {
                       const Room room = PermissionsFixture::room(roomId);
                       data.storage->roomDao()->insertOrReplaceRoom(Room(roomId, room.roomType(),
                                                                         QString(2000000, QLatin1Char('r')),
                                                                         room.properties(), 1000, 1000));
                       // One member per room makes the number of relations equal the number of
                       // rooms, which the count below relies on.
                       data.addMember(AnswersWithinFrameAdmin, roomId);
                       roomIds.insert(roomId);
                   }
                   return std::make_shared<RoomsByRoomIdsRequest>(7, roomIds);
               })
            << AnswersWithinFrameCount([](const Response &answer) {
                   // A cut that kept a room but lost its member, or the reverse, gives -1, which
                   // fails the test's check for more than zero items.
                   const auto &rooms = static_cast<const RoomsByRoomIdsResponse &>(answer);
                   // Each room goes with its members.
                   return rooms.userToRoomRelations().relations().size() == rooms.rooms().rooms().size()
                              ? rooms.rooms().rooms().size()
                              : qsizetype(-1);
               })
            << qsizetype(5);
    }

    // Runs once for each row of the table above. The administrator is added before the row fills
    // the server, so a row can use him as an author or a member.
    void answerFitsIntoOneFrame()
    {
        QFETCH(AnswersWithinFrameCase, fill);
        QFETCH(AnswersWithinFrameCount, count);
        QFETCH(qsizetype, asked);

        ProcessorTestServer server;
        server.data.addAdmin(AnswersWithinFrameAdmin);
        const std::shared_ptr<Request> request = fill(server.data);
        const std::unique_ptr<Response> answer = handlerAnswer(server, *request, AnswersWithinFrameAdmin, QByteArray());
        QVERIFY(answer);
        // Checked before the count, which reads the answer as a successful one of the row's type.
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
        QVERIFY(answer->toByteArray(false).size() < AnswersWithinFrameLimit);
        // Cut, not emptied: the first items fill the frame.
        const qsizetype held = count(*answer);
        // Zero means the answer was emptied, and the full number asked means the row's data did
        // not overflow the frame and so tested nothing. The message shows the count on failure.
        QVERIFY2(held > 0 && held < asked, qPrintable(QString::number(held)));
    }

    // The chart goes in one answer, whatever the rooms: another user who
    // adds a member to thousands of his rooms made one that no frame held,
    // and the member's client never got it. It holds the lowest rooms that
    // fit, each with its members, and its checksum is that of what was sent.
    void chartFitsIntoOneFrame()
    {
        constexpr qint64 member = 10;
        constexpr qint64 owner = 11;
        // 8388608 / 13000 is about 645, so the chart overflows only if a room with its two
        // relations takes more bytes than that.
        constexpr qint64 roomCount = 13000;
        ProcessorTestServer server;
        server.data.addUser(member);
        server.data.addUser(owner);
        for (qint64 roomId = 1; roomId <= roomCount; ++roomId) {
            server.data.addRoom(roomId);
            // Two relations per room, the owner's and the member's; the check against twice the
            // number of rooms below depends on it.
            server.data.addModerator(owner, roomId);
            server.data.addMember(member, roomId);
        }

        const std::unique_ptr<Response> answer =
            handlerAnswer(server, UsersToRoomsChartRequest(7, QByteArray()), member, QByteArray());
        QVERIFY(answer);
        QVERIFY(answer->toByteArray(false).size() <= AnswersWithinFrameLimit);
        const UsersToRoomsChart chart = static_cast<const UsersToRoomsChartResponse &>(*answer).chart();
        // A null chart is the answer to a client that is already up to date, so it must be ruled
        // out before the contents are read.
        QVERIFY(!chart.isNull());
        const QList<qint64> rooms = chart.roomIdToLastModifiedPairs().keys();
        QVERIFY2(!rooms.isEmpty() && rooms.size() < roomCount, qPrintable(QString::number(rooms.size())));
        // Together with the next check this proves a run without gaps: in ascending order, rooms
        // 1, 2 and 4 would end at 4 while their number is 3.
        QCOMPARE(rooms.first(), qint64(1));
        QCOMPARE(rooms.last(), qint64(rooms.size()));
        QCOMPARE(chart.userToRoomRelations().size(), 2 * rooms.size());
        QCOMPARE(chart.userIdToLastModifiedPairs().keys(), (QList<qint64>{member, owner}));

        // Sends back the checksum of the cut chart. Were it taken over all the rooms, the client
        // could never match it and would be sent the chart again each time.
        const std::unique_ptr<Response> again =
            handlerAnswer(server, UsersToRoomsChartRequest(8, chart.checksum()), member, QByteArray());
        QVERIFY(again);
        QVERIFY(static_cast<const UsersToRoomsChartResponse &>(*again).chart().isNull());
    }

    // The checksums of a user's rooms go in one answer each for messages
    // and attachments: one who was added to a quarter of a million rooms
    // was sent answers that no frame held. They hold the lowest rooms, as
    // many as fit.
    void roomChecksumsFitIntoOneFrame()
    {
        constexpr qint64 member = 10;
        // 8388608 / 250000 is about 33.5, so an answer is cut once a room's entry takes more bytes
        // than that. The loop adds only rooms and memberships.
        constexpr qint64 roomCount = 250000;
        ProcessorTestServer server;
        server.data.addUser(member);
        for (qint64 roomId = 1; roomId <= roomCount; ++roomId) {
            server.data.addRoom(roomId);
            server.data.addMember(member, roomId);
        }

        const std::unique_ptr<Response> messages = handlerAnswer(
            server, *clientRequestOf<TextMessageSummaryChecksumsRequest>(7, 10), member, QByteArray());
        const std::unique_ptr<Response> attachments = handlerAnswer(
            server, *clientRequestOf<AttachmentSummaryChecksumsRequest>(8, 10), member, QByteArray());
        QVERIFY(messages && attachments);
        const QList<qint64> messageRooms =
            static_cast<const TextMessageSummaryChecksumsResponse &>(*messages).roomIdToChecksumMap().keys();
        const QList<qint64> attachmentRooms =
            static_cast<const AttachmentSummaryChecksumsResponse &>(*attachments).roomIdToChecksumMap().keys();
        // The raw pointers only borrow the answers; the two unique_ptr variables still own them.
        for (const Response *answer : {messages.get(), attachments.get()})
            QVERIFY(answer->toByteArray(false).size() <= AnswersWithinFrameLimit);
        QVERIFY2(!messageRooms.isEmpty() && messageRooms.size() < roomCount,
                 qPrintable(QString::number(messageRooms.size())));
        // The lowest id is 1 and the highest equals the number of rooms, so the cut dropped rooms
        // from the top end and left no gap.
        QCOMPARE(messageRooms.first(), qint64(1));
        QCOMPARE(messageRooms.last(), qint64(messageRooms.size()));
        // Equality carries the checks made on the message rooms over to the attachment rooms, and
        // requires both answers to be cut at the same room.
        QCOMPARE(attachmentRooms, messageRooms);
    }
};

// Makes a main without a GUI application, so the test needs no display; QImage works without one.
// The moc file is included because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(AnswersWithinFrameTest)
#include "AnswersWithinFrameTest.moc"
