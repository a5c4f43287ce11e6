/*
 * Logs users in, sends lookup and picture requests and compares the answers with the stored
 * records. init() gives each data row a new server on which personal details are closed to all but
 * one user, and with one shared room. Test pictures are usually put straight into the storage,
 * which bypasses the engine and lets a test choose their change time; requests then go over a
 * connection or, for a case meant for the handler alone, directly to it.
 */
#include "ProcessorTestRequests.h"

#include "EngineError.h"
#include "TestImages.h"
#include "UserPictureDao.h"
#include "UserPictureEngine.h"

#include "client_server_protocol/SearchUserRequest.h"
#include "client_server_protocol/SearchUserResponse.h"
#include "client_server_protocol/SetUserPictureRequest.h"
#include "client_server_protocol/UserPictureRequest.h"
#include "client_server_protocol/UserPictureResponse.h"
#include "client_server_protocol/UserPicturesChecksumRequest.h"
#include "client_server_protocol/UserPicturesChecksumResponse.h"
#include "client_server_protocol/UserThumbnailsRequest.h"
#include "client_server_protocol/UserThumbnailsResponse.h"
#include "client_server_protocol/UsersByUserIdsRequest.h"
#include "client_server_protocol/UsersByUserIdsResponse.h"

#include <QFile>
#include <QTest>

using namespace client_server_protocol;
using namespace processor_test_requests;

namespace {

// Peak resident memory of this process in MiB, from /proc.
double userLookupPeakRssMib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Without a readable status file the result is 0, and the difference taken in thumbnails() is
    // then 0 as well.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files in /proc report a size of 0, so the loop goes by the lines read and not by the size or
    // the end of the file. A blank line still holds its line break; only the end gives an empty
    // array.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

} // namespace

// User lookup and picture requests over real connections, on the engine over
// a fresh database. Users 1 to 3 log in; only user 2 may see others'
// personal details. Users 1 and 3 share room 30; user 7 shares no room.
class UserLookupRequestsTest : public QObject
{
    Q_OBJECT

    static constexpr qint64 Plain = 1;
    // The one user whose own permissions open others' details; init() passes the flag for this id.
    static constexpr qint64 Entitled = 2;
    static constexpr qint64 RoomMate = 3;
    // Outside any room, he separates what holds for all users from what holds for room mates. He
    // also holds the broken picture in thumbnails().
    static constexpr qint64 Loner = 7;

    std::unique_ptr<ProcessorTestServer> m_server;

    // Refers into the current m_server, so the reference is good only between init() and
    // cleanup().
    PermissionsFixture &data() { return m_server->data; }

    // "user<id>" with the password "secret", first and last name and an
    // e-mail address; personal lets him see others' details.
    void addPerson(qint64 userId, const QString &userName, bool seesDetails = false)
    {
        // Without the flag the text is empty, and the basic permission set in init() decides for
        // this user.
        const GlobalPermissions personal =
            permissions_text::global(seesDetails ? QStringLiteral("canSeeOtherUsersPropertiesPersonalDetails=G")
                                                 : QString());
        const UserProperties base = PermissionsFixture::user(userId, UserStatus::Active, false, personal).properties();
        // The names come from the fixture's standard user, "First3" and "Last3" for id 3, and the
        // mail address from the id. The constructor takes many strings side by side, so a swapped
        // pair would compile and show up only in the expected texts.
        const UserProperties properties(QString(), base.firstName(), QString(), base.lastName(), QString(), QDate(),
                                        QString(), QString(), QString(), {}, {QStringLiteral("%1@x.org").arg(userId)},
                                        {}, {}, personal, false, false);
        data().storage->userDao()->insertOrReplaceUser(User(userId, userName,
                                                            User::calculatePasswordHash(QStringLiteral("secret")),
                                                            UserStatus::Active, false, properties, 1000, 1000));
    }

    void addPicture(qint64 userId, const QByteArray &imageData, qint64 lastModified)
    {
        // Goes past the engine: no event is raised, the bytes need not be an image, and the given
        // time is used for both time arguments, which the checksum and unchanged-picture tests
        // depend on.
        data().storage->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(userId, imageData, UserPictureProperties(), lastModified, lastModified));
    }

    // "userName hash=… first=… mail=…" of each user, in answer order.
    static QStringList describe(const QList<User> &users)
    {
        QStringList lines;
        // The hash is printed as well, so that one left in an answer breaks the comparison;
        // expected lines have nothing after "hash=".
        for (const User &user : users)
            lines.append(QStringLiteral("%1 hash=%2 first=%3 mail=%4")
                             .arg(user.userName(), user.passwordHash(), user.properties().firstName(),
                                  user.properties().emailAddresses().join(QLatin1Char(','))));
        return lines;
    }

private slots:
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        // Closes personal details for everyone first; the exception for user 2 is then part of his
        // own record.
        data().setBasicGlobalPermissions(QStringLiteral("canSeeOtherUsersPropertiesPersonalDetails=D"));
        for (qint64 userId : {Plain, Entitled, RoomMate, Loner})
            addPerson(userId, QStringLiteral("user%1").arg(userId), userId == Entitled);
        // The room has to exist before its members. Users 2 and 7 stay outside, so user 2 sees
        // details through his right and not through a shared room.
        data().addRoom(30);
        data().addMember(Plain, 30);
        data().addMember(RoomMate, 30);
    }
    void cleanup() { m_server.reset(); }

    // Whatever the path, no record carries a password hash, and the others'
    // details reach only a holder of the right; one's own record is whole.
    void userRecords_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<bool>("isSearch");
        QTest::addColumn<QStringList>("users");

        const QString plainWhole = QStringLiteral("user1 hash= first=First1 mail=1@x.org");
        const QString entitledWhole = QStringLiteral("user2 hash= first=First2 mail=2@x.org");
        const QString roomMateWhole = QStringLiteral("user3 hash= first=First3 mail=3@x.org");
        // A record without its details still names the user; the first name and the mail address
        // come back empty.
        const QString entitledHidden = QStringLiteral("user2 hash= first= mail=");
        const QString roomMateHidden = QStringLiteral("user3 hash= first= mail=");
        const QString plainHidden = QStringLiteral("user1 hash= first= mail=");
        // Three requesters on two paths make six rows with the same expectations for both paths,
        // so the hiding cannot hold for one request and be missing from the other.
        for (bool isSearch : {true, false}) {
            const char *path = isSearch ? "search" : "by ids";
            QTest::addRow("%s, without the right", path)
                << Plain << isSearch << QStringList{plainWhole, entitledHidden, roomMateHidden};
            QTest::addRow("%s, with the right", path)
                << Entitled << isSearch << QStringList{plainWhole, entitledWhole, roomMateWhole};
            // Users 3 and 1 share room 30, and user 1 is hidden all the same: being room mates
            // does not open personal details.
            QTest::addRow("%s, of others only", path)
                << RoomMate << isSearch << QStringList{plainHidden, entitledHidden, roomMateWhole};
        }
    }
    void userRecords()
    {
        QFETCH(qint64, requester);
        QFETCH(bool, isSearch);
        QFETCH(QStringList, users);

        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        QList<User> answered;
        if (isSearch) {
            // All names match at the same position: the order is the search's own.
            const auto answer = answerTo<SearchUserResponse>(client, SearchUserRequest(4, QStringLiteral("USER")));
            QVERIFY(answer);
            answered = answer->foundUsers();
            // The phrase matches "user7" too, whom the other path does not ask for; without him
            // one expected list serves both.
            answered.removeIf([](const User &user) { return user.userId() == Loner; });
            std::sort(answered.begin(), answered.end(),
                      [](const User &a, const User &b) { return a.userId() < b.userId(); });
        } else {
            // User 99 does not exist. He is left out of the answer without an error, and the
            // others come in the order of their ids.
            const auto answer = answerTo<UsersByUserIdsResponse>(client, 
                UsersByUserIdsRequest(4, FlatSet<qint64>{Plain, Entitled, RoomMate, 99}));
            QVERIFY(answer);
            answered = answer->users().users();
        }
        QCOMPARE(describe(answered), users);
    }

    // A display name is made of personal details: it finds its user only
    // for a requester who may see them, or for the user himself.
    void search_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QStringList>("found");

        // The phrase is trimmed first, and an empty one finds nobody rather than everybody.
        QTest::newRow("blanks only") << Plain << QStringLiteral("   ") << QStringList();
        // Trimmed and compared without case, "an" stands at position 0 in anton, 1 in dana, 2 in
        // joan, 3 in bryan and 4 in stefan. Tristan, at 5, and christian, at 7, fall behind the
        // limit of five.
        QTest::newRow("earliest five of seven")
            << Plain << QStringLiteral(" AN ") << QStringList{"anton", "dana", "joan", "bryan", "stefan"};
        // The phrase spans first and last name with the blank between them, so it matches the
        // display name as a whole and neither name alone.
        QTest::newRow("by display name, with the right")
            << Entitled << QStringLiteral("first3 last3") << QStringList{"user3"};
        QTest::newRow("by display name, without the right") << Plain << QStringLiteral("first3 last3") << QStringList();
        // All users here have a last name beginning with "Last", but without the right only the
        // requester's own counts. Finding the others would disclose by the search what their
        // records hide.
        QTest::newRow("by part of display names, without the right")
            << Plain << QStringLiteral("LAST") << QStringList{"user1"};
        QTest::newRow("by one's own display name") << Plain << QStringLiteral("first1") << QStringList{"user1"};
    }
    void search()
    {
        QFETCH(qint64, requester);
        QFETCH(QString, phrase);
        QFETCH(QStringList, found);

        // The names go in from the latest match to the earliest, ids 20 to 26, so an answer in the
        // order of ids would be the reverse of the expected one and fail.
        qint64 userId = 20;
        for (const char *name : {"christian", "tristan", "stefan", "bryan", "joan", "dana", "anton"})
            addPerson(userId++, QString::fromLatin1(name));
        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        const auto answer = answerTo<SearchUserResponse>(client, SearchUserRequest(4, phrase));
        QVERIFY(answer);
        QStringList names;
        // The names are compared in the order of the answer, since the ranking is part of what is
        // tested.
        for (const User &user : answer->foundUsers())
            names.append(user.userName());
        QCOMPARE(names, found);
    }

    // Set, read while current, removed, read again; and the missing user
    // the web API's unchecked path may name.
    void pictureLifecycle()
    {
        ProcessorTestClient client = loggedIn(*m_server, Plain);
        QVERIFY(client);
        // The bytes are stored and returned as sent; setting a picture does not require that they
        // decode as one.
        const QByteArray image("not even an image");
        const auto set =
            answerTo<SetUserPictureResponse>(client, SetUserPictureRequest(4, Plain, image, UserPictureProperties()));
        QVERIFY(set);
        QCOMPARE(set->error(), ResponseError());

        // The last argument is the change time of the client's copy. 1 differs from the stored
        // time, so the picture itself is sent.
        const auto changed = answerTo<UserPictureResponse>(client, UserPictureRequest(5, Plain, 1));
        QVERIFY(changed);
        QCOMPARE(changed->status(), UserPictureResponse::CreatedOrUpdated);
        QCOMPARE(changed->userPicture().imageData(), image);
        // The time comes from the server's answer, since the test cannot know when the picture was
        // stored.
        const qint64 stamp = changed->userPicture().lastModifiedUtcMillis();

        const auto current = answerTo<UserPictureResponse>(client, UserPictureRequest(6, Plain, stamp));
        QVERIFY(current);
        QCOMPARE(current->status(), UserPictureResponse::StatusNotModified);
        // An unchanged picture is answered by the status alone, without sending its bytes again.
        QVERIFY(current->userPicture().isNull());
        // Any difference counts, also a client copy newer than the server's.
        const auto newer = answerTo<UserPictureResponse>(client, UserPictureRequest(7, Plain, stamp + 1));
        QVERIFY(newer);
        QCOMPARE(newer->status(), UserPictureResponse::CreatedOrUpdated);

        // Empty image data is the request to remove the picture.
        const auto removed =
            answerTo<SetUserPictureResponse>(client, SetUserPictureRequest(8, Plain, {}, UserPictureProperties()));
        QVERIFY(removed);
        QCOMPARE(removed->error(), ResponseError());
        // Asked with the very time of the removed picture, which must give "not found" and not
        // "not modified": the client would otherwise keep showing its copy.
        const auto gone = answerTo<UserPictureResponse>(client, UserPictureRequest(9, Plain, stamp));
        QVERIFY(gone);
        QCOMPARE(gone->status(), UserPictureResponse::StatusNotFound);
        QCOMPARE(gone->userId(), Plain);

        const auto missing = handlerAnswer(*m_server, SetUserPictureRequest(10, 99, image, UserPictureProperties()),
                                           Plain, QByteArray());
        QVERIFY(missing);
        QCOMPARE(missing->error(), ResponseError(EngineError::userNotFoundByUserId(99)));
        // Zero covers both ends: the removed picture is gone, and nothing was stored for the
        // missing user 99.
        QCOMPARE(data().engine->userPictureEngine()->userPictureCount(), qint64(0));
    }

    void pictureSentAsStored_data()
    {
        // An empty stored value means that the user starts without a picture, an empty sent value
        // that he asks for its removal.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QList<int>>("events");

        const QByteArray picture = test_images::encode(40, 30, "PNG");
        // Plain integers, because the recorder returns the kinds of events as a list of int.
        const int changed = EngineEventType::UserPictureChanged;
        const int deleted = EngineEventType::UserPictureDeleted;
        QTest::newRow("the same picture") << picture << picture << QList<int>();
        // Width and height are exchanged, which makes this a different picture from the stored
        // one.
        QTest::newRow("another picture") << picture << test_images::encode(30, 40, "PNG") << QList<int>{changed};
        QTest::newRow("a first picture") << QByteArray() << picture << QList<int>{changed};
        QTest::newRow("removed") << picture << QByteArray() << QList<int>{deleted};
        QTest::newRow("none removed") << QByteArray() << QByteArray() << QList<int>();
    }

    // Each write of a picture goes out to the administrators and to everyone
    // who shares a room with its user, the picture with it: a picture sent as
    // it is stored, or the removal of none, writes nothing and tells nobody,
    // however often it is sent.
    void pictureSentAsStored()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, sent);
        QFETCH(QList<int>, events);

        if (!stored.isEmpty())
            addPicture(Plain, stored, 1000);
        ProcessorTestClient client = loggedIn(*m_server, Plain);
        QVERIFY(client);
        // Created after the login, so that events of the login are not among those compared.
        EngineEventRecorder recorder(data().engine);
        // The same request goes out three times. At most the first can change anything; after it
        // the stored state equals the one sent, so a row expects one event or none, not three.
        for (qint32 requestId = 4; requestId < 7; ++requestId) {
            const auto answer = answerTo<SetUserPictureResponse>(
                client, SetUserPictureRequest(requestId, Plain, sent, UserPictureProperties()));
            QVERIFY(answer);
            QCOMPARE(answer->error(), ResponseError());
        }
        QCOMPARE(recorder.kinds(), events);
        const UserPicture picture = data().engine->userPictureEngine()->findUserPictureByUserId(Plain);
        QCOMPARE(picture.imageData(), sent);
        QCOMPARE(picture.isNull(), sent.isEmpty());
        // The storage was given the time 1000. Finding it still there shows that no write took
        // place, which an equal image alone would not.
        if (stored == sent && !sent.isEmpty())
            QCOMPARE(picture.lastModifiedUtcMillis(), 1000);
    }

    // Thumbnails of good, hostile and missing pictures: only a decodable
    // picture gives one, and a picture that declares 30000 x 30000 pixels in a
    // few bytes is refused before its pixels take memory.
    void thumbnails()
    {
        addPicture(Plain, test_images::encode(40, 30, "PNG"), 2000);
        // 30000 x 30000 pixels at four bytes each would take 3.6 GB, against the 256 MiB of growth
        // allowed below. PNG and JPEG are both tried, as each format declares its size in its own
        // way.
        addPicture(Entitled, test_images::pngDeclaring(30000, 30000), 2000);
        addPicture(RoomMate, test_images::jpegDeclaring(30000, 30000), 2000);
        // A PNG's signature and header chunk take 33 bytes, so the first 40 keep a readable size
        // of 40 x 30 but no pixels: the failure comes at decoding and not at the size.
        addPicture(Loner, test_images::encode(40, 30, "PNG").left(40), 2000);
        ProcessorTestClient client = loggedIn(*m_server, Plain);
        QVERIFY(client);

        // The peak belongs to the whole process, which holds the server as well as the test, and
        // it does not fall again. Only its growth across the request says anything.
        const double peakBefore = userLookupPeakRssMib();
        const auto answer = answerTo<UserThumbnailsResponse>(client, 
            UserThumbnailsRequest(4, FlatSet<qint64>{Loner, RoomMate, Entitled, Plain, 99}));
        QVERIFY(answer);
        QVERIFY2(userLookupPeakRssMib() - peakBefore < 256, qPrintable(QString::number(userLookupPeakRssMib())));

        QStringList thumbnails;
        for (auto it = answer->userThumbnails().cbegin(); it != answer->userThumbnails().cend(); ++it)
            thumbnails.append(QString::number(it.key()) + QLatin1Char(' ') + test_images::thumbnailText(it.value()));
        // Each id asked for has an entry, in numeric order and empty where there is no usable
        // picture, even for the missing user 99. The picture of 40 x 30 comes out as a square of
        // 64 x 64.
        QCOMPARE(thumbnails, QStringList({"1 JPEG 64x64", "2 empty", "3 empty", "7 empty", "99 empty"}));
    }

    // SHA-1 over (user id, change time) as 64-bit little-endian pairs, in
    // id order; the mutual one counts only those who share a room with the
    // requester, himself included.
    void picturesChecksums_data()
    {
        QTest::addColumn<bool>("withPictures");
        QTest::addColumn<QByteArray>("all");
        QTest::addColumn<QByteArray>("mutual");

        // The digest of no bytes.
        const QByteArray none = QByteArray::fromHex("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        // Without pictures nothing is fed into either sum, so both give that digest rather than an
        // empty value.
        QTest::newRow("no pictures") << false << none << none;
        // The first sum covers users 3 and 7, the second user 3 alone, since user 7 shares no room
        // with the requester. Different values show that the two are not mixed up.
        QTest::newRow("a room mate's and a loner's")
            << true << QByteArray::fromHex("37b6123b93a292ec53108a98d9cff707b7b61c57")
            << QByteArray::fromHex("967405b6d08ef9a3d4b7cf1c79647d23ad97ea4e");
    }
    void picturesChecksums()
    {
        QFETCH(bool, withPictures);
        QFETCH(QByteArray, all);
        QFETCH(QByteArray, mutual);

        if (withPictures) {
            // The contents do not matter here, only the user ids and the fixed times 5000 and
            // 6000; changing a time changes the expected digests.
            addPicture(RoomMate, "a", 5000);
            addPicture(Loner, "b", 6000);
        }
        ProcessorTestClient client = loggedIn(*m_server, Plain);
        QVERIFY(client);
        const auto answer = answerTo<UserPicturesChecksumResponse>(client, UserPicturesChecksumRequest(4));
        QVERIFY(answer);
        // Compared as hexadecimal text, so that a failed check prints something readable.
        QCOMPARE(answer->allUserPicturesChecksum().toHex(), all.toHex());
        QCOMPARE(answer->byMutualRoomsUserPicturesChecksum().toHex(), mutual.toHex());
    }
};

// Pictures are encoded and decoded here without a display, so the core application is enough, and
// its event loop serves the connections.
QTEST_GUILESS_MAIN(UserLookupRequestsTest)
#include "UserLookupRequestsTest.moc"
