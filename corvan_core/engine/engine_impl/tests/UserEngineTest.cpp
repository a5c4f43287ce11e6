/*
 * Checks how UserEngine creates, renames, finds and deletes users, against a storage that
 * EngineFixture sets up afresh for a test row. Table-driven tests carry the call under test as a
 * std::function in a data column; the test body fills the fixture, attaches an EventLog, runs the
 * call and compares the events, the log lines or the rows left behind. The order matters: an
 * EventLog is attached after the fixture is filled, so that the filling does not count as an
 * outcome. Deletions by mark run about a second later from the event loop, so those tests wait on
 * signals or poll the storage instead of reading the result at once.
 */
#include "CascadeEventText.h"
#include "EngineFixture.h"
#include "LogCapture.h"
#include "ServerPropertyEngine.h"
#include "TestApplication.h"
#include "UserCreatedEngineEvent.h"
#include "UserEngine.h"
#include "UserPictureDao.h"
#include "UserSessionSnapshotDao.h"
#include "UserUpdatedEngineEvent.h"
#include "WebApiAccessTokens.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QTest>

using UserWrite = std::function<void(UserEngine *)>;
using UserRead = std::function<QString(UserEngine *)>;
// Marks the user for deletion in some way; false when the way failed.
using UserDeletionMark = std::function<bool(EngineFixture &, const User &)>;
// QTest::addColumn and QFETCH pass column values through QVariant, which needs each std::function
// type known to the meta-type system. The macro has to stand at global scope, outside the
// anonymous namespace, and before the first use of the type in a column.
Q_DECLARE_METATYPE(UserWrite)
Q_DECLARE_METATYPE(UserRead)
Q_DECLARE_METATYPE(UserDeletionMark)

namespace {

// Fills in what the write tests do not care about: an active user who is no administrator, with
// the same hash and times each time. Two results with equal arguments thus differ in nothing, and
// an update made with it changes just the name.
User user(qint64 userId, const char *userName)
{
    return User(userId, QString::fromLatin1(userName), QStringLiteral("hash"), UserStatus::Active, false,
                UserProperties(), 1000, 2000);
}

// "id:name" for every stored user, ascending.
QStringList usersText(const UserSet &users)
{
    // Nothing is sorted here: the ascending order is that of the set itself, so a change of the
    // set's order would show in the expected texts.
    QStringList result;
    for (const User &stored : users.users())
        result.append(QStringLiteral("%1:%2").arg(stored.userId()).arg(stored.userName()));
    return result;
}

// The user events with what a subscriber reads from them.
QString describe(const EngineEvent &event)
{
    // The type is tested before each static_cast, since the cast itself checks nothing and would
    // read a foreign event as the wrong class.
    if (event.type() == EngineEventType::UserCreated)
        return QStringLiteral("created %1").arg(static_cast<const UserCreatedEngineEvent &>(event).userId());
    if (event.type() == EngineEventType::UserUpdated) {
        const auto &updated = static_cast<const UserUpdatedEngineEvent &>(event);
        // The number fills %1 first, then the two names fill %2 and %3 in a single pass, so that a
        // name holding a percent sign and a digit could not be taken for a placeholder. Renaming
        // bert to carl reads "updated 2 bert->carl".
        return QStringLiteral("updated %1 %2->%3")
            .arg(updated.user().userId())
            .arg(updated.oldUser().userName(), updated.user().userName());
    }
    // Events of other kinds are kept in their own wording and not dropped, so an unexpected one
    // makes the comparison fail.
    return event.toString();
}

// Users 1 anna (admin), 2 bert, 3 carl, 4 dora (admin). Rooms: 10 public
// {1,2,3}, 11 private {2,3}, 12 private {1,2}. Messages: 102 by anna in 10,
// bert's 100 in 10 and his reply 101 to 102, bert's 110 in 11, anna's 120
// in 12. Attachments 500 on 100, 501 on 101, 510 on 110, 520 on 120; an
// upload task of 500, a download task of 520. Bert has a picture and two
// saved sessions, carl one.
void uetFillForDeletion(EngineFixture &fixture)
{
    // Anna and dora are the administrators. Dora joins no room, which lets the tests tell whom an
    // event reaches by office from whom it reaches by a shared room.
    fixture.addUser(1, QStringLiteral("anna"), true);
    fixture.addUser(2, QStringLiteral("bert"));
    fixture.addUser(3, QStringLiteral("carl"));
    fixture.addUser(4, QStringLiteral("dora"), true);
    fixture.addRoom(10);
    // Rooms 11 and 12 go in through the DAO because their type has to be Private: the cascade
    // removes a private room with the user but takes him merely out of the public room 10.
    for (qint64 roomId : {11, 12})
        fixture.storage->roomDao()->insertOrReplaceRoom(
            Room(roomId, RoomType::Private, QString(), RoomProperties(), 1000, 1000));
    fixture.addMembers({"1:10", "2:10", "3:10", "2:11", "3:11", "1:12", "2:12"});
    // Message 102 goes in before 100 and 101, despite its higher id, so that it is there when 101
    // is stored as a reply to it. The last argument of 101 is the id of the message replied to.
    fixture.addTextMessage(102, 1, 10);
    fixture.addTextMessage(100, 2, 10);
    fixture.addTextMessage(101, 2, 10, 102);
    fixture.addTextMessage(110, 2, 11);
    fixture.addTextMessage(120, 1, 12);
    fixture.addAttachment(500, 100, 10);
    fixture.addAttachment(501, 101, 10);
    fixture.addAttachment(510, 110, 11);
    fixture.addAttachment(520, 120, 12);
    fixture.storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
        AttachmentUploadTask(500, QStringLiteral("/up/500"), AttachmentUploadTaskState::Active));
    fixture.storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
        AttachmentDownloadTask(520, QStringLiteral("/down/520"), AttachmentDownloadTaskState::Active));
    fixture.storage->userPictureDao()->insertOrReplaceUserPicture(UserPicture(2, "png", UserPictureProperties(), 1, 1));
    // The session ids are hexadecimal text: "b1" becomes the single byte 0xb1. A new id needs an
    // even number of hex digits and must differ from the others. Bert has two sessions so that a
    // deletion dropping just one of them would be noticed.
    for (const auto &[sessionId, userId] : {std::pair{"b1", 2}, std::pair{"b2", 2}, std::pair{"c1", 3}})
        fixture.storage->userSessionSnapshotDao()->insertUserSessionSnapshot(
            UserSessionSnapshot(QByteArray::fromHex(sessionId), userId, UserSessionSnapshotProperties(), 1));
}

// Builds the user anew with another status and the modification time 3000; id, name, hash, office,
// properties and creation time are taken over. An update with the result therefore cannot trip
// over the name checks, and what follows from it is due to the status.
User uetWithStatus(const User &user, UserStatus status)
{
    return User(user.userId(), user.userName(), user.passwordHash(), status, user.isAdmin(), user.properties(),
                user.createdUtcMillis(), 3000);
}

// "users 1 3 | rooms 10 | members 1:10 3:10 | messages 102 | sessions of 3".
QString uetState(EngineFixture &fixture)
{
    // The whole state is read from the storage's DAOs and not from the engine, so the text shows
    // the rows a cascade really left. One line covers all tables at once: a row removed too many
    // or too few changes it.
    QStringList users;
    const UserSet allUsers = fixture.storage->userDao()->selectAllUsers();
    for (const User &user : allUsers.users())
        users.append(QString::number(user.userId()));
    QStringList rooms;
    const RoomSet allRooms = fixture.storage->roomDao()->selectAllRooms();
    for (const Room &room : allRooms.rooms())
        rooms.append(QString::number(room.roomId()));
    // Each message text is cut at its first colon, which leaves the message id: "101:2:10:102"
    // gives "101".
    QStringList messages;
    for (const QString &message : fixture.textMessages())
        messages.append(message.section(QLatin1Char(':'), 0, 0));
    // A set, so that a user with several sessions is named once: bert's b1 and b2 and carl's c1
    // give "{2,3}". It tells whose sessions are left, not how many.
    FlatSet<qint64> sessionUsers;
    const QList<UserSessionSnapshot> snapshots = fixture.storage->userSessionSnapshotDao()->selectAllUserSessionSnapshots();
    for (const UserSessionSnapshot &snapshot : snapshots)
        sessionUsers.insert(snapshot.userId());
    // The five texts are filled in one pass and the picture count last, into the remaining %6.
    // Since an empty list leaves an empty place, the labels stay where they are and two states can
    // be compared part by part.
    return QStringLiteral("users %1 | rooms %2 | members %3 | messages %4 | sessions of %5 | pictures %6")
        .arg(users.join(' '), rooms.join(' '), fixture.members().join(' '), messages.join(' '),
             EngineFixture::idsText(sessionUsers))
        .arg(fixture.storage->userPictureDao()->countUserPictures());
}

} // namespace

// QTest runs the private slots as tests and calls a slot named with the suffix _data first to get
// the rows of its namesake. Test bodies make their own EngineFixture, so no row depends on what an
// earlier one stored.
class UserEngineTest : public QObject
{
    Q_OBJECT

private slots:
    // A name is held by one user at most. Taking another user's name is
    // refused before anything is written: the other user keeps his row.
    void writes_data()
    {
        // The rows give generic lambdas wrapped in UserWrite by hand, as the stream operator
        // deduces the column type from its argument and a bare lambda would not match the declared
        // column.
        QTest::addColumn<UserWrite>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("usersAfter");

        // Stands for "no events" as well as for "no log lines": a write that succeeds logs
        // nothing, and one that is refused announces nothing.
        const QStringList none;
        // Stored before each row: 1:anna, 2:bert.
        QTest::newRow("create") << UserWrite([](auto *e) { e->createUser(user(5, "carl")); })
                                << QStringList{"created 5"} << none << QStringList{"1:anna", "2:bert", "5:carl"};
        // The name carl is free here, so the refusal can come from the id alone. The log line is
        // compared to the letter, the blank after "userId=" included.
        QTest::newRow("create with a taken id")
            << UserWrite([](auto *e) { e->createUser(user(2, "carl")); }) << none
            << QStringList{"critical User already exists with userId= 2"} << QStringList{"1:anna", "2:bert"};
        // The other way round: id 5 is free and the name is held by user 1, whose id the message
        // gives, not that of the newcomer.
        QTest::newRow("create with a taken name")
            << UserWrite([](auto *e) { e->createUser(user(5, "anna")); }) << none
            << QStringList{"critical User name is already taken by userId= 1"} << QStringList{"1:anna", "2:bert"};
        // Names that differ in letter case alone would name two accounts.
        const QStringList otherCase{"critical User name is already taken in another letter case: Anna"};
        // The message for a clash in letter case names the spelling asked for, "Anna", where the
        // one for an exact clash names the holder's id. One text serves both rows, as creating and
        // renaming are refused alike.
        QTest::newRow("create with a taken name in another case")
            << UserWrite([](auto *e) { e->createUser(user(5, "Anna")); }) << none << otherCase
            << QStringList{"1:anna", "2:bert"};
        QTest::newRow("rename to a taken name in another case")
            << UserWrite([](auto *e) { e->updateUser(user(2, "Anna")); }) << none << otherCase
            << QStringList{"1:anna", "2:bert"};
        // The search for a holder of the name has to leave out the user being updated: "Bert" does
        // match the stored "bert" without regard to case, but that row is his own.
        QTest::newRow("rename to one's own name in another case")
            << UserWrite([](auto *e) { e->updateUser(user(2, "Bert")); }) << QStringList{"updated 2 bert->Bert"}
            << none << QStringList{"1:anna", "2:Bert"};
        QTest::newRow("rename") << UserWrite([](auto *e) { e->updateUser(user(2, "carl")); })
                                << QStringList{"updated 2 bert->carl"} << none << QStringList{"1:anna", "2:carl"};
        QTest::newRow("rename to a taken name")
            << UserWrite([](auto *e) { e->updateUser(user(2, "anna")); }) << none
            << QStringList{"critical User name is already taken by userId= 1"} << QStringList{"1:anna", "2:bert"};
        // An update that leaves the name as it is still raises the event, since other fields may
        // have changed; the engine does not skip it for an equal name.
        QTest::newRow("update keeping the own name is announced")
            << UserWrite([](auto *e) { e->updateUser(user(2, "bert")); }) << QStringList{"updated 2 bert->bert"}
            << none << QStringList{"1:anna", "2:bert"};
        QTest::newRow("update of a missing user")
            << UserWrite([](auto *e) { e->updateUser(user(5, "carl")); }) << none
            << QStringList{"critical User not found by userId=5."} << QStringList{"1:anna", "2:bert"};
        // Each step has to leave the names unique. "tmp" frees anna, user 2 takes anna and thereby
        // frees bert, which user 1 then takes. Without the first step, renaming user 1 to bert
        // would be refused, as user 2 still held it.
        QTest::newRow("swap names through a free one") << UserWrite([](auto *e) {
            e->updateUser(user(1, "tmp"));
            e->updateUser(user(2, "anna"));
            e->updateUser(user(1, "bert"));
        }) << QStringList{"updated 1 anna->tmp", "updated 2 bert->anna", "updated 1 tmp->bert"}
                                                       << none << QStringList{"1:bert", "2:anna"};
    }

    void writes()
    {
        QFETCH(UserWrite, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QStringList, usersAfter);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("bert"));
        EventLog eventLog(fixture.engine.get(), describe);
        {
            // The capture lives for the write alone, so that lines logged by the reads further
            // down could not mix with those compared here.
            LogCapture capture;
            write(fixture.engine->userEngine());
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(eventLog.events(), events);
        QCOMPARE(usersText(fixture.engine->userEngine()->allUsers()), usersAfter);
    }

    // Clients tell a user's versions apart by his modification time alone
    // (the users-to-rooms chart's checksum): each change moves it past the
    // version before, in the millisecond of that one or after the clock
    // stepped back, and the announcement carries the time stored.
    void changesMoveTheModificationTimeOn_data()
    {
        // The offset puts the stored time ahead of the clock: 0 means the first change may fall
        // into the very same millisecond, 3600000 is one hour, as if the clock had been set back
        // by that much after the last change.
        QTest::addColumn<qint64>("storedAheadOfClockMillis");
        QTest::newRow("stored at the clock's time") << qint64(0);
        QTest::newRow("stored ahead of the clock") << qint64(3600000);
    }

    void changesMoveTheModificationTimeOn()
    {
        QFETCH(qint64, storedAheadOfClockMillis);

        EngineFixture fixture;
        UserEngine *engine = fixture.engine->userEngine();
        // Name and modification time vary and the rest is fixed, so that successive versions of
        // the user differ in nothing else.
        const auto userAt = [](const QString &name, qint64 lastModifiedUtcMillis) {
            return User(1, name, QStringLiteral("hash"), UserStatus::Active, false, UserProperties(), 1000,
                        lastModifiedUtcMillis);
        };
        fixture.storage->userDao()->insertOrReplaceUser(
            userAt(QStringLiteral("anna"), QDateTime::currentMSecsSinceEpoch() + storedAheadOfClockMillis));
        // The helper is given three functions: one makes change number n, one reads the stored
        // time, one takes the time from an event. The last returns nullopt for an event that is
        // not a user update, which therefore carries no time to compare.
        checkModificationTimesMoveOn(
            fixture.engine.get(),
            [&](int n) {
                // The update brings the clock's present time with it. In the second row that is an
                // hour behind the stored one, so taking it over as given would move the time back;
                // the engine has to choose a later one itself.
                engine->updateUser(userAt(QStringLiteral("anna%1").arg(n), QDateTime::currentMSecsSinceEpoch()));
            },
            [engine] { return engine->findUserByUserId(1).lastModifiedUtcMillis(); },
            [](const EngineEvent &event) -> std::optional<qint64> {
                if (event.type() != EngineEventType::UserUpdated)
                    return std::nullopt;
                return static_cast<const UserUpdatedEngineEvent &>(event).user().lastModifiedUtcMillis();
            });
    }

    void reads_data()
    {
        QTest::addColumn<UserRead>("read");
        QTest::addColumn<QString>("expected");

        using F = EngineFixture;
        // Stored: 1 anna (admin, Anna@Example.org), 2 bert (b@example.org, a@example.org),
        // 3 carl (anna@example.org), 4 dora (admin); rooms 10 {1,2}, 11 {2,3}.
        QTest::newRow("next id") << UserRead([](auto *e) { return QString::number(e->nextUserId()); }) << "1";
        // The plain lookup compares exactly, as the next row shows with "Bert" finding nobody. A
        // miss comes back as a null user, which prints as "User[Null]".
        QTest::newRow("by name") << UserRead([](auto *e) { return e->findUserByUserName("bert").userName(); })
                                 << "bert";
        QTest::newRow("by name, letter case counts")
            << UserRead([](auto *e) { return e->findUserByUserName("Bert").toString(); }) << "User[Null]";
        QTest::newRow("by name in any case")
            << UserRead([](auto *e) { return e->findUserByUserNameIgnoringCase("BeRT").userName(); }) << "bert";
        QTest::newRow("by name in any case, none")
            << UserRead([](auto *e) { return e->findUserByUserNameIgnoringCase("bertram").toString(); })
            << "User[Null]";
        // The second argument is the id of a user whose own name does not count; -1 leaves out
        // nobody. "DORA" matches dora, who is user 4, so the answer is true with -1 and false with
        // 4. QString::number turns the two into "1" and "0".
        QTest::newRow("taken in another case")
            << UserRead([](auto *e) { return QString::number(e->isUserNameTaken("DORA", -1)); }) << "1";
        QTest::newRow("taken by the user excepted alone")
            << UserRead([](auto *e) { return QString::number(e->isUserNameTaken("DORA", 4)); }) << "0";
        // "dor" is the beginning of a stored name and still free: whole names are compared, not
        // prefixes.
        QTest::newRow("free") << UserRead([](auto *e) { return QString::number(e->isUserNameTaken("dor", -1)); })
                              << "0";
        QTest::newRow("by e-mail, letter case aside, lowest id wins")
            << UserRead([](auto *e) { return e->findUserByEmailAddress("ANNA@example.ORG").userName(); }) << "anna";
        QTest::newRow("by a second e-mail address")
            << UserRead([](auto *e) { return e->findUserByEmailAddress("a@example.org").toString(); }) << "User[Null]";
        // Id 9 is stored nowhere and is left out without an error, and the repeated 4 yields one
        // user.
        QTest::newRow("by ids, missing and repeated ids")
            << UserRead([](auto *e) { return usersText(e->usersByUserIds({4, 9, 1, 4})).join(' '); })
            << "1:anna 4:dora";
        QTest::newRow("by room") << UserRead([](auto *e) { return usersText(e->usersByRoomId(11)).join(' '); })
                                 << "2:bert 3:carl";
        // Room 99 does not exist; the answer is an empty set, the same as for a room without
        // members.
        QTest::newRow("by an empty room") << UserRead([](auto *e) { return usersText(e->usersByRoomId(99)).join(' '); })
                                          << "";
        QTest::newRow("ids by room") << UserRead([](auto *e) { return F::idsText(e->userIdsByRoomId(10)); })
                                     << "{1,2}";
        // Carl shares room 11 with bert, which gives {2,3}; the administrators 1 and 4 are added.
        // The user himself is part of the result.
        QTest::newRow("related: admins and room mates")
            << UserRead([](auto *e) { return F::idsText(e->relatedUserIdsByUserId(3)); }) << "{1,2,3,4}";
        QTest::newRow("related of an admin in no room: the admins")
            << UserRead([](auto *e) { return F::idsText(e->relatedUserIdsByUserId(4)); }) << "{1,4}";
    }

    void reads()
    {
        QFETCH(UserRead, read);
        QFETCH(QString, expected);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"), true, QStringLiteral("Anna@Example.org"));
        fixture.addUser(2, QStringLiteral("bert"));
        fixture.addUser(3, QStringLiteral("carl"), false, QStringLiteral("anna@example.org"));
        fixture.addUser(4, QStringLiteral("dora"), true);
        // Only the first address counts.
        const UserProperties twoAddresses(QString(), QString(), QString(), QString(), QString(), QDate(), QString(),
                                          QString(), QString(), QStringList(),
                                          {QStringLiteral("b@example.org"), QStringLiteral("a@example.org")},
                                          QStringList(), QStringList(), GlobalPermissions(), false, false);
        // Replaces the row that addUser made for bert, under the same id and name, to give him a
        // list of two addresses. It has to come after that call, or the plain row would win.
        fixture.storage->userDao()->insertOrReplaceUser(User(2, QStringLiteral("bert"), QStringLiteral("hash"),
                                                             UserStatus::Active, false, twoAddresses, 1000, 1000));
        fixture.addRoom(10);
        fixture.addRoom(11);
        fixture.addMembers({"1:10", "2:10", "2:11", "3:11"});
        EventLog eventLog(fixture.engine.get());
        QCOMPARE(read(fixture.engine->userEngine()), expected);
        // Holds for all rows: a lookup must not announce anything.
        QCOMPARE(eventLog.events(), QStringList());
    }

    // A database of an older release may hold a name in two spellings: it
    // loads and its users stay usable, lookups prefer the exact spelling,
    // and neither spelling's user takes a third one.
    void olderDatabaseWithTwoSpellings_data()
    {
        // The column "found" shows whom three spellings lead to, and the last column tells whether
        // user 3, spelled "Bert", is suspended. That one is needed where an update changes no
        // name, as the lists alone would not show whether it took effect.
        QTest::addColumn<UserWrite>("write");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QStringList>("usersAfter");
        QTest::addColumn<bool>("isBertSuspended");

        // Stored: 1:anna, 2:bert, 3:Bert.
        const auto noWrite = [](auto *) {};
        // "Bert" and "bert" each find their exact holder. "BERT" has none, so the lookup falls
        // back to any case, where both users match and the lower id, 2, wins.
        QTest::newRow("exact spelling") << UserWrite(noWrite) << "Bert=3 bert=2 BERT=2"
                                        << QStringList{"1:anna", "2:bert", "3:Bert"} << false;
        // User 2 holds the same name in another case, which would stop a rename to it. An update
        // that keeps the name passes all the same, otherwise neither of the two could be changed
        // or suspended any more.
        QTest::newRow("update keeping the name") << UserWrite([](auto *e) {
            e->updateUser(User(3, QStringLiteral("Bert"), QStringLiteral("hash"), UserStatus::Suspended, false,
                               UserProperties(), 1000, 2000));
        }) << "Bert=3 bert=2 BERT=2" << QStringList{"1:anna", "2:bert", "3:Bert"} << true;
        QTest::newRow("no third spelling") << UserWrite([](auto *e) { e->updateUser(user(3, "BERT")); })
                                           << "Bert=3 bert=2 BERT=2" << QStringList{"1:anna", "2:bert", "3:Bert"}
                                           << false;
        // Once user 2 is called bertha, a single holder of the name is left in any case, so all
        // three spellings lead to user 3.
        QTest::newRow("a free name") << UserWrite([](auto *e) { e->updateUser(user(2, "bertha")); })
                                     << "Bert=3 bert=3 BERT=3" << QStringList{"1:anna", "2:bertha", "3:Bert"}
                                     << false;
    }

    void olderDatabaseWithTwoSpellings()
    {
        QFETCH(UserWrite, write);
        QFETCH(QString, found);
        QFETCH(QStringList, usersAfter);
        QFETCH(bool, isBertSuspended);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("bert"));
        // The fixture can store this second spelling, which createUser would refuse.
        fixture.addUser(3, QStringLiteral("Bert"));
        UserEngine *users = fixture.engine->userEngine();
        {
            LogCapture capture;
            // The log is not compared in this test; a refused write shows in the unchanged names.
            write(users);
        }
        QStringList lookups;
        for (const char *name : {"Bert", "bert", "BERT"})
            lookups.append(QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(
                users->findUserByUserNameIgnoringCase(QLatin1String(name)).userId()));
        QCOMPARE(lookups.join(' '), found);
        QCOMPARE(usersText(users->allUsers()), usersAfter);
        QCOMPARE(users->findUserByUserId(3).status() == UserStatus::Suspended, isBertSuspended);
    }

    // The cascade, depth first: transfer tasks, the user's attachments and
    // messages, his private rooms (each with its own cascade), his other
    // memberships, his picture and his saved sessions go before the user
    // row; the user's event comes last.
    void deletion_data()
    {
        // Among the events, "notify" gives the users an event is meant for. Those sets name people
        // whom the same cascade removes, so they have to be worked out before the memberships and
        // the user row are gone.
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("stateAfter");

        // Rooms 11 and 12 have two members each and go as a whole. Bert's attachment 510 is gone
        // before room 11 is, so that room reports none, while anna's 520 goes with room 12 and is
        // reported there. Bert's own 500, 501 and 510 are gathered in the last event instead of
        // getting one each. Of the five messages 102 alone stays, anna's in the public room.
        QTest::newRow("user with messages, private rooms, memberships and sessions")
            << qint64(2)
            << QStringList{"up deleted 500",
                           "member deleted 2:11 notify {2,3}",
                           "member deleted 3:11 notify {2,3}",
                           "room deleted 11 attachments {} notify {2,3}",
                           "down deleted 520",
                           "member deleted 1:12 notify {1,2}",
                           "member deleted 2:12 notify {1,2}",
                           "room deleted 12 attachments {520} notify {1,2}",
                           "member deleted 2:10 notify {1,2,3}",
                           "picture deleted 2",
                           "user deleted 2 attachments {500,501,510} notify {1,2,3,4}"}
            << QStringList{"debug Starting to delete a user: %2", "debug Start deleting the room: %11",
                           "debug Room deleted successfully: %11", "debug Start deleting the room: %12",
                           "debug Room deleted successfully: %12", "debug User deleted successfully: %2"}
            << "users 1 3 4 | rooms 10 | members 1:10 3:10 | messages 102 | sessions of {3} | pictures 0";
        // Another user's reply to her message goes with it, as when the
        // message alone is deleted: left hanging under a message that is
        // gone, no clearing of the room's history would ever reach it.
        QTest::newRow("author of a message another user replied to")
            << qint64(1)
            << QStringList{"attachment deleted 501 of 101",
                           "message deleted 101:2:10:102",
                           "down deleted 520",
                           "member deleted 1:12 notify {1,2}",
                           "member deleted 2:12 notify {1,2}",
                           "room deleted 12 attachments {} notify {1,2}",
                           "member deleted 1:10 notify {1,2,3}",
                           "picture deleted 1",
                           "user deleted 1 attachments {520} notify {1,2,3,4}"}
            << QStringList{"debug Starting to delete a user: %1", "debug Start deleting the room: %12",
                           "debug Room deleted successfully: %12", "debug User deleted successfully: %1"}
            << "users 2 3 4 | rooms 10 11 | members 2:10 2:11 3:10 3:11 | messages 100 110 | sessions of {2,3} | "
               "pictures 1";
        // Dora shares no room, so the administrators 1 and 4 are told, herself included. Her
        // picture event comes here too without a stored picture.
        QTest::newRow("admin in no room: the admins are told")
            << qint64(4) << QStringList{"picture deleted 4", "user deleted 4 attachments {} notify {1,4}"}
            << QStringList{"debug Starting to delete a user: %4", "debug User deleted successfully: %4"}
            << "users 1 2 3 | rooms 10 11 12 | members 1:10 1:12 2:10 2:11 2:12 3:10 3:11 | messages 100 101 102 110 "
               "120 | sessions of {2,3} | pictures 1";
        // An unknown id logs an error and touches nothing: the state is the one uetFillForDeletion
        // made.
        QTest::newRow("missing user") << qint64(9) << QStringList()
                                      << QStringList{"critical User not found by userId=9."}
                                      << "users 1 2 3 4 | rooms 10 11 12 | members 1:10 1:12 2:10 2:11 2:12 3:10 "
                                         "3:11 | messages 100 101 102 110 120 | sessions of {2,3} | pictures 1";
    }

    void deletion()
    {
        QFETCH(qint64, userId);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QString, stateAfter);

        EngineFixture fixture;
        uetFillForDeletion(fixture);
        // "%2" stands for the debug text of user 2, "%11" for that of room 11.
        for (QString &line : log) {
            // The texts are read before the deletion, as afterwards the rows they come from are
            // gone. "%11" loses three characters and its last two give room 11; "%2" loses two and
            // its last one gives user 2. A row with another id needs its ending added here, or the
            // placeholder stays in the expected line.
            if (line.endsWith(QStringLiteral("%11")) || line.endsWith(QStringLiteral("%12")))
                line = line.left(line.size() - 3)
                       + fixture.storage->roomDao()->selectRoomByRoomId(line.right(2).toLongLong()).toString();
            else if (line.endsWith(QStringLiteral("%1")) || line.endsWith(QStringLiteral("%2"))
                     || line.endsWith(QStringLiteral("%4")))
                line = line.left(line.size() - 2)
                       + fixture.storage->userDao()->selectUserByUserId(line.right(1).toLongLong()).toString();
        }
        // describeCascadeEvent writes the cascade's events in the short form used by the rows
        // above; the order of the list is compared too.
        EventLog eventLog(fixture.engine.get(), describeCascadeEvent);
        {
            LogCapture capture;
            fixture.engine->userEngine()->deleteUserByUserId(userId);
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(eventLog.events(), events);
        QCOMPARE(uetState(fixture), stateAfter);
    }

    // Private room 11 holds bert, carl and anna, as an older import could
    // make it: anna's deletion takes her part of it, not bert's and carl's
    // talk.
    void deletionLeavesAPrivateRoomOfThreeToTheOthers()
    {
        EngineFixture fixture;
        uetFillForDeletion(fixture);
        // With anna as a third member, room 11 is no longer a talk between two. Her message 111
        // disappears and bert's 110 stays, while room 12, which holds just her and bert, is still
        // deleted whole.
        fixture.addMembers({"1:11"});
        fixture.addTextMessage(111, 1, 11);
        fixture.engine->userEngine()->deleteUserByUserId(1);
        QCOMPARE(uetState(fixture), "users 2 3 4 | rooms 10 11 | members 2:10 2:11 3:10 3:11 | messages 100 110 | "
                                    "sessions of {2,3} | pictures 1");
    }

    // A deleted user's web API token goes with him, while the others' stay
    // and still name their users: users who come, take a token and are
    // deleted leave none behind.
    void deletionDropsTheWebApiToken()
    {
        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        ServerPropertyEngine *properties = fixture.engine->serverPropertyEngine();
        // Gives each user a hash of his own, derived from the id, so that a token can be looked up
        // again without keeping a list. The ids differ, and so do the hashes.
        const auto digest = [](qint64 userId) {
            return QCryptographicHash::hash(QByteArray::number(userId), QCryptographicHash::Sha1);
        };
        // The tokens are one property that is read, extended and written back as a whole. Reading
        // them anew for each user matters: writing back an older copy would bring back tokens
        // dropped in the meantime.
        const auto giveToken = [&](qint64 userId) {
            WebApiAccessTokens tokens = properties->webApiAccessTokens();
            tokens.insert(WebApiAccessToken(userId, -1, digest(userId)));
            properties->setWebApiAccessTokens(tokens);
        };
        giveToken(1);
        // A hundred users, ids 100 to 199, come and go one after another. The lookup before the
        // deletion proves that the token was there, as the -1 after it would otherwise say
        // nothing.
        for (qint64 userId = 100; userId < 200; ++userId) {
            fixture.addUser(userId, QStringLiteral("user%1").arg(userId));
            giveToken(userId);
            QCOMPARE(properties->webApiAccessTokens().userIdByTokenHash(digest(userId)), userId);
            fixture.engine->userEngine()->deleteUserByUserId(userId);
            QCOMPARE(properties->webApiAccessTokens().userIdByTokenHash(digest(userId)), qint64(-1));
        }
        const WebApiAccessTokens tokens = properties->webApiAccessTokens();
        // The tokens are kept in two directions, by user and by hash, and both have to shrink. A
        // check of the lookup alone would miss an entry left in the map by user.
        QCOMPARE(tokens.userIdToTokenMap().keys(), QList<qint64>{1});
        QCOMPARE(tokens.tokenHashToUserIdHash().size(), 1);
        QCOMPARE(tokens.userIdByTokenHash(digest(1)), qint64(1));
    }

    // The status DeletionInProgress deletes the user a second later; a
    // second such update finds him gone.
    void deletionAfterStatusChange()
    {
        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        fixture.addUser(2, QStringLiteral("bert"));
        // The stored row is read so that the update can take over name, hash and properties; just
        // the status and the modification time differ.
        User deleting = fixture.storage->userDao()->selectUserByUserId(2);
        deleting = User(2, deleting.userName(), deleting.passwordHash(), UserStatus::DeletionInProgress, false,
                        deleting.properties(), 1000, 3000);
        EventLog eventLog(fixture.engine.get(), describeCascadeEvent);
        // Here the capture lasts to the end of the test, because the line waited for is logged
        // from the event loop long after the updates have returned.
        LogCapture capture;
        fixture.engine->userEngine()->updateUser(deleting);
        fixture.engine->userEngine()->updateUser(deleting);
        // Two updates, two events, and no deletion yet: the mark alone removes nothing within the
        // call.
        QCOMPARE(eventLog.events().size(), 2);
        // This line comes from the second deletion, so once it is there both have run. Waiting for
        // the missing row would end after the first one and leave the second untested.
        QTRY_VERIFY_WITH_TIMEOUT(capture.lines().contains(QStringLiteral("critical User not found by userId=2.")), 5000);
        // The first two events are the updates and are skipped. Nobody is to be notified, since
        // there is neither an administrator nor a room.
        QCOMPARE(eventLog.events().mid(2), (QStringList{"picture deleted 2", "user deleted 2 attachments {} notify {}"}));
        QVERIFY(fixture.storage->userDao()->selectUserByUserId(2).isNull());
    }

    // A user made already marked, as an import's record may make him, is
    // deleted a second later as one marked by an update is, not kept until
    // the next start.
    void deletionOfAUserMadeMarked()
    {
        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("anna"));
        EventLog eventLog(fixture.engine.get(), describeCascadeEvent);
        fixture.engine->userEngine()->createUser(uetWithStatus(user(2, "bert"), UserStatus::DeletionInProgress));
        // Right after the call the user is stored with his mark; it is the delayed step that
        // removes him.
        QCOMPARE(fixture.storage->userDao()->selectUserByUserId(2).status().name(), QStringLiteral("DeletionInProgress"));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.storage->userDao()->selectUserByUserId(2).isNull(), 5000);
        QCOMPARE(eventLog.events().last(), QStringLiteral("user deleted 2 attachments {} notify {}"));
        QCOMPARE(fixture.storage->userDao()->selectUserByUserId(1).userName(), QStringLiteral("anna"));
    }

    // The deletion a second after the mark goes only while the stored user
    // is still marked: a suspension within the second calls it off, as does
    // a mark whose turn was lost, which its administrator heard had failed.
    void deletionCalledOff_data()
    {
        QTest::addColumn<UserDeletionMark>("mark");
        QTest::addColumn<QString>("statusAfter");

        // Both updates go out at once, well within the second, so when the deletion's time comes
        // the stored status is Suspended and the user stays.
        QTest::newRow("suspended within the second") << UserDeletionMark([](EngineFixture &f, const User &bert) {
            f.engine->userEngine()->updateUser(uetWithStatus(bert, UserStatus::DeletionInProgress));
            f.engine->userEngine()->updateUser(uetWithStatus(bert, UserStatus::Suspended));
            return true;
        }) << "Suspended";
        // The mark is written in a turn that is then lost, so the stored row is back to Active.
        // The deletion that the update set going must judge by that row and not by the user it was
        // handed.
        QTest::newRow("mark lost with its turn") << UserDeletionMark([](EngineFixture &f, const User &bert) {
            return f.runLostTurn(
                [&] { f.engine->userEngine()->updateUser(uetWithStatus(bert, UserStatus::DeletionInProgress)); });
        }) << "Active";
    }

    void deletionCalledOff()
    {
        QFETCH(UserDeletionMark, mark);
        QFETCH(QString, statusAfter);
        EngineFixture fixture;
        uetFillForDeletion(fixture);
        const User bert = fixture.storage->userDao()->selectUserByUserId(2);
        const User carl = fixture.storage->userDao()->selectUserByUserId(3);
        // The rows above in a turn of their own, which a lost mark leaves.
        QSignalSpy ended(fixture.storage, &Storage::writeTransactionEnded);
        QVERIFY(ended.wait());
        LogCapture capture;
        QVERIFY(mark(fixture, bert));
        // Carl, marked later, is deleted after bert's second has passed.
        fixture.engine->userEngine()->updateUser(uetWithStatus(carl, UserStatus::DeletionInProgress));
        // Carl serves as the clock: his mark came later, so when his row is gone bert's moment has
        // passed as well. Checking bert without this would succeed too early, before anything was
        // due.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.storage->userDao()->selectUserByUserId(3).isNull(), 10000);
        const User after = fixture.storage->userDao()->selectUserByUserId(2);
        // On failure the captured log is printed, which tells how far bert's deletion got.
        QVERIFY2(!after.isNull(), qPrintable(capture.lines().join(QLatin1Char('\n'))));
        QCOMPARE(after.status().name(), statusAfter);
    }

    // A deletion whose turn is lost on a full disk is rolled back with it,
    // the user still marked: once the disk takes a write again, he is
    // deleted a second later, not only after the next start.
    void deletionLostWithItsTurnIsDoneAgain()
    {
        EngineFixture fixture;
        uetFillForDeletion(fixture);
        const User bert = fixture.storage->userDao()->selectUserByUserId(2);
        QSignalSpy ended(fixture.storage, &Storage::writeTransactionEnded);
        QVERIFY(ended.wait());
        fixture.engine->userEngine()->updateUser(uetWithStatus(bert, UserStatus::DeletionInProgress));
        QVERIFY(ended.wait());
        // The signal's first argument tells whether the turn was stored. The mark has to be, or
        // the test would show a lost mark instead of a lost deletion.
        QVERIFY(ended.last().first().toBool());
        {
            // The deletion's turn, a second after the mark.
            FileSizeLimit full(4096);
            // The limit holds until the end of the block. It has to be set after the mark's turn
            // has ended and before the second is over, so that it hits the deletion's turn and not
            // the mark's.
            QVERIFY(ended.wait(10000));
            QVERIFY(!ended.last().first().toBool());
        }
        // The rollback brings back the row with its mark, and that mark is what a later attempt
        // goes by.
        const User marked = fixture.storage->userDao()->selectUserByUserId(2);
        QVERIFY(!marked.isNull());
        QCOMPARE(marked.status().name(), QStringLiteral("DeletionInProgress"));

        // Any write stored tells that the disk has room again.
        fixture.engine->userEngine()->updateUser(uetWithStatus(fixture.storage->userDao()->selectUserByUserId(3),
                                                               UserStatus::Suspended));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.storage->userDao()->selectUserByUserId(2).isNull(), 10000);
        // The write that sets off the new attempt merely suspends carl, so he has to be there
        // still.
        QVERIFY(!fixture.storage->userDao()->selectUserByUserId(3).isNull());
    }

    // A disk with room for small writes only loses the deletion again and
    // again: it is tried once more a minute later, not after every write
    // stored in between.
    void deletionLostAgainWaitsForTheNextMinute()
    {
        EngineFixture fixture;
        uetFillForDeletion(fixture);
        const User bert = fixture.storage->userDao()->selectUserByUserId(2);
        QSignalSpy ended(fixture.storage, &Storage::writeTransactionEnded);
        // Two signals are watched: "ended" also reports turns that failed, while "stored" is used
        // below to wait for the small writes to get through.
        QSignalSpy stored(fixture.storage, &Storage::writeTransactionStored);
        QVERIFY(ended.wait());
        fixture.engine->userEngine()->updateUser(uetWithStatus(bert, UserStatus::DeletionInProgress));
        QVERIFY(ended.wait());
        {
            FileSizeLimit full(4096);
            QVERIFY(ended.wait(10000));
            QVERIFY(!ended.last().first().toBool());
        }
        const User carol = fixture.storage->userDao()->selectUserByUserId(3);
        // Emptied before the write, so that the wait below cannot be satisfied by a signal from an
        // earlier turn.
        stored.clear();
        fixture.engine->userEngine()->updateUser(uetWithStatus(carol, UserStatus::Suspended));
        QTRY_VERIFY_WITH_TIMEOUT(!stored.isEmpty() && stored.last().at(1).toBool(), 10000);
        {
            // The retry's deletion, a second after that write, is lost too.
            FileSizeLimit full(4096);
            // The second loss in a row. From here on the deletion has to wait out its minute,
            // whatever else is written.
            QVERIFY(ended.wait(10000));
            QVERIFY(!ended.last().first().toBool());
        }
        stored.clear();
        // This write succeeds and the limit is gone, so an attempt made now would go through and
        // remove bert. That is what makes his presence below proof that none was made.
        fixture.engine->userEngine()->updateUser(uetWithStatus(carol, UserStatus::Active));
        QTRY_VERIFY_WITH_TIMEOUT(!stored.isEmpty() && stored.last().at(1).toBool(), 10000);
        // Three seconds are three times the delay of a deletion, time enough for a wrongly started
        // attempt to finish, and far less than the minute after which it is due.
        QTest::qWait(3000);
        const User marked = fixture.storage->userDao()->selectUserByUserId(2);
        QVERIFY(!marked.isNull());
        QCOMPARE(marked.status().name(), QStringLiteral("DeletionInProgress"));
    }
};

// The include of the moc output has to follow the class: with a Q_OBJECT class defined in a source
// file, the generated code needs the full definition above it.
CORVAN_TEST_APPLICATION_MAIN(UserEngineTest)
#include "UserEngineTest.moc"
