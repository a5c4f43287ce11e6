/*
 * Sends lists of new users through the import handler, or straight to its static doImport, and
 * checks what the engine, the log and the connected clients show afterwards. init() builds a new
 * server with four users and three rooms ahead of each data row, so the expected texts and counts
 * rest on that fixture alone. Table-driven tests read their columns by name with QFETCH. The other
 * tests rely on order: pending login traffic is drained and the setup writes are committed before
 * the import whose effects are counted.
 */
#include "ProcessorTestRequests.h"

#include "AdminUserIdsCache.h"
#include "DataLayerException.h"
#include "EngineEventType.h"
#include "LogCapture.h"
#include "SQLiteDatabase.h"
#include "user_import/ImportUsersRequestHandler.h"

#include "client_server_protocol/DataSyncRequiredEvent.h"
#include "client_server_protocol/ImportUsersRequest.h"

#include <QSignalSpy>
#include <QTest>

using namespace client_server_protocol;
using network_message_processor_impl::ImportUsersRequestHandler;
using processor_test_requests::loggedIn;

// addColumn and QFETCH pass the records through Qt's meta-type system, which has to know the list
// type. The macro belongs outside any namespace, hence the full name.
Q_DECLARE_METATYPE(QList<client_server_protocol::UserToImport>)

namespace {

// Above the ids the engine hands out to imported users.
constexpr qint64 ImportMember = 910;
// The rows with an existing name spell this user as "user911", the name the fixture makes from his
// id; a changed number has to be changed there too.
constexpr qint64 ImportOther = 911;
constexpr qint64 ImportAdmin = 920;
// Stored with a capital in his name, to show that names are compared without regard to case on the
// stored side as well.
constexpr qint64 ImportMixedCase = 930;
// The data rows write the room ids as plain numbers, such as {1, 3} for a public and a private
// room, so these three values and the rows have to change together.
constexpr qint64 ImportPublicRoom = 1;
constexpr qint64 ImportOtherPublicRoom = 2;
constexpr qint64 ImportPrivateRoom = 3;

// Builds an active user without administrator rights and with an empty profile. The two room lists
// are separate: a room named only in the second is still joined, with the moderator's role.
UserToImport importRecord(const QString &userName, const QString &password = QStringLiteral("Passw0rd"),
                          const QList<qint64> &roomIds = {}, const QList<qint64> &moderatedRoomIds = {})
{
    return UserToImport(userName, password, UserStatus::Active, false, UserProperties(), FlatSet<qint64>(roomIds),
                        FlatSet<qint64>(moderatedRoomIds));
}

// A user's rooms as "name room room*", a moderated room with a star.
QString importedRooms(Engine *engine, const User &user)
{
    // A user without rooms gives the bare name, without a trailing blank, as in the expected
    // "gus".
    QStringList text{user.userName()};
    const UserToRoomRelationSet relations =
        engine->userToRoomRelationEngine()->userToRoomRelationsByUserId(user.userId());
    // Rooms appear in the order of the relation set, and the expected texts such as "carol 1 2*"
    // depend on it.
    for (const UserToRoomRelation &relation : relations.relations())
        text.append(QString::number(relation.roomId()) + (relation.properties().isModerator() ? "*" : ""));
    return text.join(QLatin1Char(' '));
}

// How many messages of the class came on the connection within the wait.
template<typename Message>
int importReceived(ProcessorTestClient &client, int wait)
{
    // The wait starts anew after each batch, and the loop ends when one wait passes without a
    // payload. A call therefore lasts at least one full wait, and messages of other classes are
    // taken off the socket and dropped.
    int count = 0;
    while (client.socket->waitForPayloads(1, wait)) {
        for (const QByteArray &payload : client.socket->takePayloads()) {
            // The parsed message is owned here, and the cast of a null pointer gives null, so a
            // payload that yields no message counts as 0.
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
            count += dynamic_cast<const Message *>(message.get()) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// The bulk import of users with their rooms: what it creates, what it
// skips and names in its refusal, and that the engine stays silent while
// the connected users are told once each to synchronise.
class UserImportRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;

    // The pointer belongs to the current m_server and must not be kept from one test or data row
    // to the next.
    Engine *engine() const { return m_server->data.engine; }

private slots:
    void init()
    {
        // Qt Test calls init() before each data row as well as before each plain test function, so
        // users created by one row cannot make a name "existing" in the next.
        m_server = std::make_unique<ProcessorTestServer>();
        m_server->addUserWithPassword(ImportMember);
        m_server->addUserWithPassword(ImportOther);
        m_server->addUserWithPassword(ImportAdmin, UserStatus::Active, true);
        // Written directly to the storage because the name needs its capital. His password hash is
        // a mere word, so no test logs in as him.
        m_server->data.storage->userDao()->insertOrReplaceUser(User(ImportMixedCase, QStringLiteral("Mixed"),
                                                                    QStringLiteral("hash"), UserStatus::Active, false,
                                                                    UserProperties(), 1000, 1000));
        // Rooms come before their members, and the private one is there to be refused: importing
        // into it must leave the user created but outside the room.
        m_server->data.addRoom(ImportPublicRoom);
        m_server->data.addRoom(ImportOtherPublicRoom);
        m_server->data.addRoom(ImportPrivateRoom, RoomType::Private);
        m_server->data.addMember(ImportMember, ImportPublicRoom);
        m_server->data.addMember(ImportOther, ImportPrivateRoom);
    }
    // Qt Test calls this after a failed check too, so the server goes down before the next init()
    // builds another.
    void cleanup() { m_server.reset(); }

    void importUsers_data()
    {
        // The created column holds one importedRooms() text for each new user, error the whole
        // text of the answer, empty for success, and logged the captured lines with their level in
        // front.
        QTest::addColumn<QList<UserToImport>>("records");
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("logged");

        // Room 2 stands in both lists and gives a single relation, the moderator's: "2*" and not
        // "2 2*".
        QTest::newRow("member and moderator")
            << QList<UserToImport>{importRecord("carol", "Passw0rd", {1, 2}, {2})} << QStringList{"carol 1 2*"} << ""
            << QStringList();
        // A private room's two members came with it: a third would read
        // their talk and take the room along at his deletion.
        QTest::newRow("private room as member")
            << QList<UserToImport>{importRecord("carol", "Passw0rd", {1, 3})} << QStringList{"carol 1"}
            << "Rooms not joined: 3" << QStringList{"critical Public room expected: 3"};
        // Asking for the moderator's role is no way around the rule: the same refusal and log line
        // as for a plain member.
        QTest::newRow("private room to moderate")
            << QList<UserToImport>{importRecord("carol", "Passw0rd", {1}, {3})} << QStringList{"carol 1"}
            << "Rooms not joined: 3" << QStringList{"critical Public room expected: 3"};
        // Moderated rooms are handled ahead of the plain ones, so 99 is named before 98 in both
        // texts. Room 1, known and public, is joined all the same.
        QTest::newRow("unknown rooms")
            << QList<UserToImport>{importRecord("carol", "Passw0rd", {1, 98}, {99})} << QStringList{"carol 1"}
            << "Rooms not joined: 99, 98" << QStringList{"critical No such Room: 99, 98"};
        // One line for the whole import, whatever the count of rooms.
        QList<qint64> unknownRoomIds;
        // Thirty ids, 100 to 129, cut into 100 to 114 for the first record and 115 to 129 for the
        // second.
        for (qint64 roomId = 100; roomId < 130; ++roomId)
            unknownRoomIds.append(roomId);
        QStringList unknownRoomTexts;
        for (qint64 roomId : unknownRoomIds)
            unknownRoomTexts.append(QString::number(roomId));
        // The answer names all thirty ids from both records, while the log line stops after ten,
        // 100 to 109, and gives the rest as "and 20 more". Both users are created, in no room.
        QTest::newRow("many unknown rooms in several records")
            << QList<UserToImport>{importRecord("gus", "Passw0rd", unknownRoomIds.mid(0, 15)),
                                   importRecord("hal", "Passw0rd", unknownRoomIds.mid(15))}
            << QStringList{"gus", "hal"} << "Rooms not joined: " + unknownRoomTexts.join(", ")
            << QStringList{"critical No such Room: " + unknownRoomTexts.mid(0, 10).join(", ") + " and 20 more"};
        const QString badCharacter = QStringLiteral("is refused: Use ASCII printable characters only");
        // A refused record does not stop the import: the one after it is created and joins its
        // room. The name is quoted in the answer with its blanks, so that it can be recognised.
        QTest::newRow("blank name, the next imported")
            << QList<UserToImport>{importRecord("  "), importRecord("dave", "Passw0rd", {1})}
            << QStringList{"dave 1"} << "Users not imported: \"  \""
            << QStringList{"critical The user name \"  \" " + badCharacter};
        // The same rules as creating an account: 1 to 128 printable ASCII
        // characters, checked on the name as it would be stored.
        QTest::newRow("blanks around a new name")
            << QList<UserToImport>{importRecord(" hal ")} << QStringList() << "Users not imported: \" hal \""
            << QStringList{"critical The user name \" hal \" " + badCharacter};
        // The blank itself is outside the accepted characters, wherever in the name it stands.
        QTest::newRow("blank inside")
            << QList<UserToImport>{importRecord("ann lee")} << QStringList() << "Users not imported: \"ann lee\""
            << QStringList{"critical The user name \"ann lee\" " + badCharacter};
        QTest::newRow("not ASCII")
            << QList<UserToImport>{importRecord(QString::fromUtf8("zo\u00eb"))} << QStringList()
            << QString::fromUtf8("Users not imported: \"zo\u00eb\"")
            << QStringList{QString::fromUtf8("critical The user name \"zo\u00eb\" ") + badCharacter};
        // The line break is not trimmed away to give "ivy"; the name is refused and repeated with
        // it.
        QTest::newRow("control character")
            << QList<UserToImport>{importRecord(QStringLiteral("ivy\n"))} << QStringList()
            << "Users not imported: \"ivy\n\"" << QStringList{"critical The user name \"ivy\n\" " + badCharacter};
        // 128 characters are still accepted; together with the next row this pins the bound from
        // both sides.
        QTest::newRow("longest name") << QList<UserToImport>{importRecord(QString(128, QLatin1Char('k')))}
                                      << QStringList{QString(128, QLatin1Char('k'))} << "" << QStringList();
        // The answer repeats all 129 characters, while the log keeps the first 64 and adds the
        // full length, so a long name cannot swell a log line.
        QTest::newRow("one character too long")
            << QList<UserToImport>{importRecord(QString(129, QLatin1Char('k')))} << QStringList()
            << "Users not imported: \"" + QString(129, QLatin1Char('k')) + "\""
            << QStringList{"critical The user name \"" + QString(64, QLatin1Char('k'))
                           + "\"...(129 units) is refused: Must be max 128 characters long"};
        QTest::newRow("existing name")
            << QList<UserToImport>{importRecord("user911", "Passw0rd", {1})} << QStringList()
            << "Users not imported: \"user911\"" << QStringList{"critical The user \"user911\" already exists. Ignored."};
        // The log shows the lower-case form that was looked up, the answer the spelling of the
        // record, which is what the administrator can find in his own list.
        QTest::newRow("existing name in capitals")
            << QList<UserToImport>{importRecord("USER911")} << QStringList() << "Users not imported: \"USER911\""
            << QStringList{"critical The user \"user911\" already exists. Ignored."};
        // Even the exact stored spelling has to be recognised: a lower-case "mixed" compared with
        // the stored "Mixed" letter by letter would miss him and create a second user.
        QTest::newRow("own spelling existing")
            << QList<UserToImport>{importRecord("Mixed")} << QStringList() << "Users not imported: \"Mixed\""
            << QStringList{"critical The user \"mixed\" already exists. Ignored."};
        // Lower case serves the comparison only; a new user is stored under the name as given.
        QTest::newRow("new name in capitals kept") << QList<UserToImport>{importRecord("Erin")}
                                                   << QStringList{"Erin"} << "" << QStringList();
        // Records are handled in order, and the second meets the user made by the first. The first
        // wins, so fay is in room 1 and not in room 2, and the answer names her although a user of
        // that name was created.
        QTest::newRow("same name twice")
            << QList<UserToImport>{importRecord("fay", "Passw0rd", {1}), importRecord("fay", "Passw0rd", {2})}
            << QStringList{"fay 1"} << "Users not imported: \"fay\""
            << QStringList{"critical The user \"fay\" already exists. Ignored."};
        // The bounds of an account made by a request.
        QTest::newRow("longest password") << QList<UserToImport>{importRecord("hal", QString(1024, QLatin1Char('p')))}
                                          << QStringList{"hal"} << "" << QStringList();
        // The limit counts bytes, not characters: 1023 letters and one euro sign are 1024
        // characters, but the sign takes three bytes in UTF-8, which makes 1026.
        QTest::newRow("password too long")
            << QList<UserToImport>{importRecord("hal", QString(1023, QLatin1Char('p')) + QChar(0x20ac))}
            << QStringList() << "Users not imported: \"hal\""
            << QStringList{"critical The user \"hal\" is refused: The password is over 1024 bytes"};
        // One field of 65536 characters already puts the profile as a whole over the limit. The
        // refusal touches that record alone, and hal before it stays.
        QTest::newRow("profile too long")
            << QList<UserToImport>{importRecord("hal"),
                                   UserToImport(QStringLiteral("ida"), QStringLiteral("Passw0rd"), UserStatus::Active,
                                                false,
                                                UserProperties({}, {}, {}, {}, QString(65536, QLatin1Char('n')),
                                                               QDate(), {}, {}, {}, {}, {}, {}, {},
                                                               GlobalPermissions(), false, false),
                                                {}, {})}
            << QStringList{"hal"} << "Users not imported: \"ida\""
            << QStringList{"critical The user \"ida\" is refused: The profile fields are over 65536 bytes"};
        // Both kinds of skip share one answer, users first, joined by a semicolon, but have a log
        // line each. An empty name fails on its length, unlike the name of blanks, which fails on
        // its characters.
        QTest::newRow("users and rooms skipped")
            << QList<UserToImport>{importRecord(""), importRecord("gus", "Passw0rd", {97})}
            << QStringList{"gus"} << "Users not imported: \"\"; Rooms not joined: 97"
            << QStringList{"critical The user name \"\" is refused: Must be at least 1 characters",
                           "critical No such Room: 97"};
    }

    // Through the handler alone, on the engine: the users created with their
    // rooms, the existing ones untouched, and every skip named.
    void importUsers()
    {
        QFETCH(QList<UserToImport>, records);
        QFETCH(QStringList, created);
        QFETCH(QString, error);
        QFETCH(QStringList, logged);

        // Taken before the request, this set tells new users from old ones by id further down.
        const UserSet before = engine()->userEngine()->allUsers();
        std::unique_ptr<Response> answer;
        {
            // The block ends the capture before the remaining checks, while the answer, declared
            // outside, outlives it.
            LogCapture log;
            answer = processor_test_requests::handlerAnswer(*m_server, ImportUsersRequest(70, records), ImportAdmin,
                                                            QByteArray());
            QCOMPARE(log.lines(), logged);
        }
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 70);
        // A partly successful import also answers with an error, so the error code says that
        // something was skipped and not that nothing was created.
        QCOMPARE(answer->error().errorCode(), error.isEmpty() ? ResponseErrorCode::NoError : ResponseErrorCode::CommonError);
        QCOMPARE(answer->error().errorText(), error);

        QStringList found;
        const UserSet after = engine()->userEngine()->allUsers();
        for (const User &user : after.users()) {
            // An id missing from the earlier set gives a null user, which marks a newcomer. A user
            // who was there before has to read the same as he did, so a refused duplicate name
            // cannot have altered him.
            const User old = before.user(user.userId());
            if (old.isNull())
                found.append(importedRooms(engine(), user));
            else
                QCOMPARE(user.toString(), old.toString());
        }
        // The comparison heeds the order, so a row has to list its new users as the engine's user
        // set returns them.
        QCOMPARE(found, created);
    }

    void refusalFitsAnAnswer_data()
    {
        QTest::addColumn<QList<UserToImport>>("records");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("skipped");

        QList<qint64> unknownRooms;
        // Each id has 19 digits, 21 characters with its separator, so all 10,000 would take about
        // 210,000 characters, far past the bound. The values still fit a signed 64-bit integer.
        for (qint64 i = 0; i < 10000; ++i)
            unknownRooms.append(1000000000000000000 + i);
        QTest::newRow("10,000 unknown rooms")
            << QList<UserToImport>{importRecord("hal", "Passw0rd", unknownRooms)}
            << "Rooms not joined: 1000000000000000000, 1000000000000000001, " << 10000;
        QList<UserToImport> longNames;
        // The number makes each name different and 129 to 132 characters long, over the limit of
        // 128. Quoted and separated, each takes at least 133 characters, so 2,000 of them come to
        // over 266,000.
        for (int i = 0; i < 2000; ++i)
            longNames.append(importRecord(QString(128, QLatin1Char('k')) + QString::number(i)));
        QTest::newRow("2,000 names too long")
            << longNames << "Users not imported: \"" + QString(128, QLatin1Char('k')) + "0\", \"" << 2000;
    }

    // A refusal names what was skipped up to a bound, then how many more:
    // an import of 8 MB named millions of unknown room ids in an answer
    // that no frame held, and the administrator never learned its outcome.
    void refusalFitsAnAnswer()
    {
        QFETCH(QList<UserToImport>, records);
        QFETCH(QString, start);
        QFETCH(int, skipped);

        std::unique_ptr<Response> answer;
        {
            LogCapture log;
            answer = processor_test_requests::handlerAnswer(*m_server, ImportUsersRequest(70, records), ImportAdmin,
                                                            QByteArray());
        }
        QVERIFY(answer);
        const QString text = answer->error().errorText();
        // The 32 characters beyond the bound leave room for the closing count: ", and 10000 more"
        // takes 16.
        QVERIFY2(text.size() <= 65536 + 32, qPrintable(QString::number(text.size())));
        QVERIFY(text.startsWith(start));
        // A separator follows each item listed.
        const qsizetype listed = text.count(QLatin1String(", "));
        QVERIFY(text.endsWith(QStringLiteral(", and %1 more").arg(skipped - listed)));
        // The bound applies to the serialised answer, not just to its text: 8 x 1024 x 1024 bytes.
        QVERIFY(answer->toByteArray(false).size() <= 8388608);
    }

    void passwords_data()
    {
        // loginPassword is the password whose hash has to be stored; left empty, it stands for a
        // random one that the test cannot know.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("loginPassword");

        QTest::newRow("as given") << "Passw0rd" << "Passw0rd";
        // Blanks and tabs around the password are dropped before hashing, so the user logs in with
        // the bare word.
        QTest::newRow("blanks around") << " Passw0rd\t" << "Passw0rd";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("empty") << "" << "";
    }

    // A blank password becomes a random one nobody knows, never logged.
    void passwords()
    {
        QFETCH(QString, password);
        QFETCH(QString, loginPassword);

        {
            LogCapture log;
            // Two users get the same input, so that two generated passwords can be compared below.
            ImportUsersRequestHandler::doImport({importRecord("hank", password), importRecord("ida", password)},
                                                engine());
            QCOMPARE(log.lines(), QStringList());
        }
        const User hank = engine()->userEngine()->findUserByUserName(QStringLiteral("hank"));
        const User ida = engine()->userEngine()->findUserByUserName(QStringLiteral("ida"));
        QVERIFY(!hank.isNull() && !ida.isNull());
        if (!loginPassword.isEmpty()) {
            // Equal passwords give equal hashes, so the stored hash can be checked by hashing the
            // expected password again.
            QCOMPARE(hank.passwordHash(), User::calculatePasswordHash(loginPassword));
            return;
        }
        // A generated password is still stored as a hash of the usual 40 characters, not as an
        // empty or special value.
        QCOMPARE(hank.passwordHash().size(), 40);
        // Neither the empty password nor the blanks as sent may open the account.
        for (const QString &guess : {QString(), password})
            QVERIFY(hank.passwordHash() != User::calculatePasswordHash(guess));
        // Each record draws its own password; one shared by all blank records would give equal
        // hashes here.
        QVERIFY(hank.passwordHash() != ida.passwordHash());
    }

    // The engine announces nothing while the import runs, and its events are
    // back afterwards; the connected users' connections each get one call
    // to synchronise, the requester's too, whatever the number of records.
    void oneSynchronisationPerConnection()
    {
        processor_test_requests::EngineEventRecorder events(engine());
        // One administrator and one member on two connections: the call to synchronise goes to
        // connections, so the same user is expected to receive it on both.
        ProcessorTestClient admin = loggedIn(*m_server, ImportAdmin);
        ProcessorTestClient member = loggedIn(*m_server, ImportMember);
        ProcessorTestClient memberAgain = loggedIn(*m_server, ImportMember);
        QVERIFY(admin && member && memberAgain);
        QTest::qWait(50);
        // Messages caused by the logins get time to arrive and are thrown away, and the recorded
        // events with them, so that what is counted below comes from the imports.
        for (ProcessorTestClient *client : {&admin, &member, &memberAgain})
            client->socket->takePayloads();
        events.clear();

        QList<UserToImport> records;
        // Twenty users, each in two rooms, would show up as a flood of events if the engine were
        // not muted.
        for (int n = 0; n < 20; ++n)
            records.append(importRecord(QStringLiteral("bulk%1").arg(n), QStringLiteral("Passw0rd"), {1, 2}, {2}));
        admin.send(ImportUsersRequest(71, records));
        // The second request carries no records, and its answer is awaited before anything is
        // checked. It is an import too, with its own call to synchronise.
        QVERIFY(processor_test_requests::answerTo<ImportUsersResponse>(admin, ImportUsersRequest(72, {})));
        QCOMPARE(events.kinds(), QList<int>());
        QVERIFY(!engine()->areEngineEventsMuted());
        // The four users of the fixture and the twenty imported ones; the empty import adds none.
        QCOMPARE(engine()->userEngine()->allUsers().size(), 24);

        // Two imports, two calls: one for the twenty records together and one for the empty list.
        // Announcing each record would give far more.
        QCOMPARE(importReceived<DataSyncRequiredEvent>(member, 300), 2);
        QCOMPARE(importReceived<DataSyncRequiredEvent>(memberAgain, 300), 2);

        // The next write is heard again.
        m_server->data.engine->userEngine()->updateUser(
            engine()->userEngine()->findUserByUserName(QStringLiteral("bulk0")));
        // The user is written back unchanged, and still gives one event, which shows that the
        // recorder is connected and that the silence above came from the muting.
        QCOMPARE(events.count(EngineEventType::UserUpdated), 1);
    }

    // A storage failure in the middle ends the import by its exception: the
    // records before it stay, and the engine's events are back.
    void storageFailureRestoresTheEvents()
    {
        // The fixture's writes are committed at the end of their turn.
        QTest::qWait(100);
        // The trigger is created over a second connection to the same file and becomes part of its
        // schema, so the server's own connection meets it. It refuses room relations only: a user
        // without rooms can still be stored.
        SQLiteDatabase(m_server->data.folder.filePath(QStringLiteral("corvan.db")))
            .exec(QStringLiteral("CREATE TRIGGER refuse_import BEFORE INSERT ON USER_TO_ROOM_RELATION "
                                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
        bool thrown = false;
        try {
            // jay has no rooms and passes the trigger; kim's relation to room 1 is refused, and
            // the exception leaves doImport in the second record.
            ImportUsersRequestHandler::doImport({importRecord("jay"), importRecord("kim", "Passw0rd", {1})}, engine());
        } catch (const DataLayerException &) {
            thrown = true;
        }
        QVERIFY(thrown);
        // The muting has to be undone on the way out by exception too, or the engine would stay
        // silent for the rest of the server's life.
        QVERIFY(!engine()->areEngineEventsMuted());
        QVERIFY(!engine()->userEngine()->findUserByUserName(QStringLiteral("jay")).isNull());

        // Muted events stay muted: the previous state comes back.
        engine()->muteEngineEvents(true);
        // lee joins no room, so the trigger, still in place, does not stop this import.
        ImportUsersRequestHandler::doImport({importRecord("lee")}, engine());
        QVERIFY(engine()->areEngineEventsMuted());
        engine()->muteEngineEvents(false);
    }

    // What the unannounced changes would have updated is brought up to
    // date: the new user joins the rooms that add new users (once, keeping
    // a moderator's role the record gave), an imported administrator is one
    // for the server at once, and the storage still reports the import's
    // writes to what waits for them to be stored.
    void importKeepsTheServerUpToDate_data()
    {
        QTest::addColumn<QList<UserToImport>>("records");
        QTest::addColumn<QString>("rooms");
        QTest::addColumn<bool>("isAdmin");

        // Room 1 comes from the record and room 2 from the room's own setting, so both ways of
        // joining add up.
        QTest::newRow("member of another room") << QList<UserToImport>{importRecord("carol", "Passw0rd", {1})}
                                                << "carol 1 2" << false;
        // The record has already made carol a moderator of room 2. Adding her there again as a new
        // user must neither repeat the relation nor take the star away.
        QTest::newRow("moderator of the room") << QList<UserToImport>{importRecord("carol", "Passw0rd", {2}, {2})}
                                               << "carol 2*" << false;
        // No rooms in the record, yet she ends in room 2: the joining does not depend on the
        // record naming any room.
        QTest::newRow("administrator") << QList<UserToImport>{UserToImport(QStringLiteral("carol"),
                                                                           QStringLiteral("Passw0rd"),
                                                                           UserStatus::Active, true, UserProperties(),
                                                                           FlatSet<qint64>(), FlatSet<qint64>())}
                                       << "carol 2" << true;
    }
    void importKeepsTheServerUpToDate()
    {
        QFETCH(QList<UserToImport>, records);
        QFETCH(QString, rooms);
        QFETCH(bool, isAdmin);
        // Replaces the fixture's room 2, under the same id, with one that adds new users. It has
        // to be stored before the import, whose new user is to find it.
        m_server->data.storage->roomDao()->insertOrReplaceRoom(
            Room(ImportOtherPublicRoom, RoomType::Public, QStringLiteral("everybody"),
                 RoomProperties(RoomPermissions(), true, false, false), 1000, 1000));
        AdminUserIdsCache *admins = m_server->server.adminUserIdsCache();
        // Reading the ids before the import shows that carol's later presence is a change, and
        // that an answer given once does not go stale.
        QCOMPARE(admins->adminUserIds(), FlatSet<qint64>({ImportAdmin}));
        QTest::qWait(50);
        // Connected after the wait, so that transactions opened by the setup are not counted. The
        // signal has to come although the import mutes the engine's events.
        QSignalSpy opened(engine(), &Engine::writeTransactionOpened);

        const std::unique_ptr<Response> answer = processor_test_requests::handlerAnswer(
            *m_server, ImportUsersRequest(73, records), ImportAdmin, QByteArray());
        QVERIFY(answer);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
        QVERIFY(!opened.isEmpty());
        const User carol = engine()->userEngine()->findUserByUserName(QStringLiteral("carol"));
        QCOMPARE(importedRooms(engine(), carol), rooms);
        // Compared in both directions: the administrator has to be in the set, and an ordinary
        // user must not get into it.
        QCOMPARE(admins->adminUserIds().contains(carol.userId()), isAdmin);
    }
};

// The connections need an event loop but no display, so the core application is enough. The moc
// output is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(UserImportRequestsTest)
#include "UserImportRequestsTest.moc"
