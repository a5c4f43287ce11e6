/*
 * Runs user administration requests against a server built afresh for each data row and checks
 * three things: the answer, the user as stored afterwards, and in places the engine events or log
 * lines. Most tests log a client in and send the request over its connection; a few call the
 * handler directly, to reach cases the connection's rules would refuse first. Fixed fixture values
 * carry the checks: names built from ids, the password "secret" and time stamps of 1000, so that a
 * later stamp shows a write.
 */
#include "ProcessorTestRequests.h"

#include "CorvanUserNameInputValidator.h"
#include "Engine.h"
#include "EngineError.h"
#include "LogCapture.h"
#include "PasswordInputValidator.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"

#include "client_server_protocol/CreateUserRequest.h"
#include "client_server_protocol/CreateUserResponse.h"
#include "client_server_protocol/ForceUserToChangeItsPasswordRequest.h"
#include "client_server_protocol/ForceUserToChangeItsPasswordResponse.h"
#include "client_server_protocol/SetUserAdminRoleRequest.h"
#include "client_server_protocol/SetUserNameRequest.h"
#include "client_server_protocol/SetUserNameResponse.h"
#include "client_server_protocol/SetUserPasswordRequest.h"
#include "client_server_protocol/SetUserPasswordResponse.h"
#include "client_server_protocol/SetUserProfileFieldsRequest.h"
#include "client_server_protocol/SetUserStatusRequest.h"
#include "client_server_protocol/ServerErrorEvent.h"

#include <QRegularExpression>
#include <QTest>

using namespace client_server_protocol;
using processor_test_requests::answerTo;
using processor_test_requests::loggedIn;

// Lets a shared pointer to a request travel in a QVariant, which is how Qt Test keeps the cells of
// a data table. It has to stand at global scope and ahead of the first addColumn or QFETCH with
// this type, here those of administratorOnlyRequests.
Q_DECLARE_METATYPE(std::shared_ptr<client_server_protocol::Request>)

namespace {

// The fixture derives names from the ids: user 10 is "user10" with first name "First10", user 11
// is "user11". The rows spell these names out, so changing an id means changing those texts as
// well.
constexpr qint64 UserAdministrationMember = 10;
constexpr qint64 UserAdministrationOther = 11;
constexpr qint64 UserAdministrationAdmin = 20;
constexpr qint64 UserAdministrationOtherAdmin = 21;
// init() adds no user with this id. The expected errors are built from a literal 99, so both have
// to change together.
constexpr qint64 UserAdministrationUnknown = 99;

// A profile with every field set, its permissions and both flags too.
UserProperties userAdministrationProfile(const QStringList &emailAddresses, bool flags)
{
    // Denied and Granted alternate, so two neighbouring permissions that got swapped on the way
    // through a request or the storage would make the profile comparison fail.
    const GlobalPermissions permissions(PermissionState::Denied, PermissionState::Granted, PermissionState::Denied,
                                        PermissionState::Granted, PermissionState::Denied, PermissionState::Granted,
                                        PermissionState::Denied);
    return UserProperties(QStringLiteral("Dr"), QStringLiteral("Ann"), QStringLiteral("B"), QStringLiteral("Cole"),
                          QStringLiteral("annie"), QDate(1990, 5, 17), QStringLiteral("Engineer"),
                          QStringLiteral("Lab"), QStringLiteral("Builds"), {QStringLiteral("+1 555")},
                          emailAddresses, {QStringLiteral("https://example.org/ann")}, {QStringLiteral("Main St 1")},
                          permissions, flags, flags);
}

// Turns the outcome into one string that a row can hold: empty for NoError, otherwise the error
// text. An empty error column therefore means that the request has to succeed.
QString userAdministrationError(const Response &response)
{
    return response.error().errorCode() == ResponseErrorCode::NoError ? QString() : response.error().errorText();
}

} // namespace

// Creating users and changing their names, passwords, profiles, roles and
// status, over real connections, on the real engine.
class UserAdministrationRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;

    // Both helpers go through m_server, so they work only between init() and cleanup(). The _data
    // functions run before init() and cannot use them.
    UserEngine *users() const { return m_server->data.engine->userEngine(); }
    Engine *engine() const { return m_server->data.engine; }

private slots:
    // Qt Test calls this before each row, not once per function, so a row may rename, suspend or
    // remove users without affecting the next one. There are two administrators so that one can
    // send requests while the other loses his role.
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        m_server->addUserWithPassword(UserAdministrationMember);
        m_server->addUserWithPassword(UserAdministrationOther);
        m_server->addUserWithPassword(UserAdministrationAdmin, UserStatus::Active, true);
        m_server->addUserWithPassword(UserAdministrationOtherAdmin, UserStatus::Active, true);
        // A name stored with a capital letter.
        m_server->data.storage->userDao()->insertOrReplaceUser(
            User(40, QStringLiteral("Erin"), QString(), UserStatus::Active, false, UserProperties(), 1000, 1000));
    }
    // Runs after each row, also when a failed QVERIFY has left the test function early, so no
    // server outlives its row.
    void cleanup() { m_server.reset(); }

    void createUser_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        // "taken", "bad name" and "bad password" stand for the validators'
        // own messages.
        QTest::addColumn<QString>("error");

        QTest::newRow("new") << "carol" << "Passw0rd!" << "";
        QTest::newRow("upper-case letters kept") << "Carol" << "Passw0rd!" << "";
        // The three rows cover both sides of the comparison. "USER11" against the stored "user11"
        // would be caught by lowering only the requested name; "erin" against the stored "Erin" is
        // caught only if the stored name is compared without regard to case too.
        QTest::newRow("taken") << "user11" << "Passw0rd!" << "taken";
        QTest::newRow("taken in another case") << "USER11" << "Passw0rd!" << "taken";
        QTest::newRow("a capitalised name taken in lower case") << "erin" << "Passw0rd!" << "taken";
        QTest::newRow("blank inside") << "car ol" << "Passw0rd!" << "bad name";
        QTest::newRow("empty name") << "" << "Passw0rd!" << "bad name";
        QTest::newRow("empty password") << "carol" << "" << "bad password";
        QTest::newRow("password not ASCII") << "carol" << "pässwort" << "bad password";
    }

    // The account is active, no administrator, with the profile as sent;
    // the answer holds it as stored but without the password hash.
    void createUser()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, error);

        // The labels are replaced here and not in the table because the name validator needs the
        // engine, which does not exist yet when the _data function runs. The "taken" text quotes
        // the name as it was sent: for "USER11" it reads: The "USER11" username is already taken.
        // An empty error passes through unchanged.
        if (error == QLatin1String("taken"))
            error = QStringLiteral("The \"%1\" username is already taken").arg(userName);
        else if (error == QLatin1String("bad name"))
            error = CorvanUserNameInputValidator(engine()).validate(userName).message();
        else if (error == QLatin1String("bad password"))
            error = PasswordInputValidator(1).validate(password).message();
        // Counted before the request, so that a refused one can be shown to have left no user
        // behind.
        const qsizetype usersBefore = users()->allUsers().users().size();
        // Both flags are sent as true and are expected back as true: creation takes them from the
        // request, unlike setUserProfileFields(), where the stored ones win.
        const UserProperties profile = userAdministrationProfile({QStringLiteral("ann@example.org")}, true);

        ProcessorTestClient admin = loggedIn(*m_server, UserAdministrationAdmin);
        QVERIFY(admin);
        const auto answer = answerTo<CreateUserResponse>(admin, CreateUserRequest(31, userName, password, profile));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 31);
        QCOMPARE(userAdministrationError(*answer), error);
        // For a refused request the answer holds a null user and the number of users is as before.
        // The checks below need a created user, hence the return.
        if (!error.isEmpty()) {
            QVERIFY(answer->createdUser().isNull());
            QCOMPARE(users()->allUsers().users().size(), usersBefore);
            return;
        }
        const User created = answer->createdUser();
        QCOMPARE(created.userName(), userName);
        // The hash is blank only in the answer. The stored user, looked up by the id the answer
        // gave, has to hold the hash of the password that was sent.
        QCOMPARE(created.passwordHash(), QString());
        QCOMPARE(created.status(), UserStatus::Active);
        QVERIFY(!created.isAdmin());
        QCOMPARE(created.properties(), profile);
        // Reading the user back by the answered id proves that the answer names the stored user.
        // The equal creation times further down show that both describe the same record.
        const User stored = users()->findUserByUserId(created.userId());
        QCOMPARE(stored.userName(), userName);
        QCOMPARE(stored.passwordHash(), User::calculatePasswordHash(password));
        QCOMPARE(stored.properties(), profile);
        QCOMPARE(stored.createdUtcMillis(), created.createdUtcMillis());
    }

    void setUserName_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("error");

        QTest::newRow("free name") << UserAdministrationMember << "dora" << "";
        // A user's own name is his in any letter case; another's in none.
        QTest::newRow("own name") << UserAdministrationMember << "user10" << "";
        // A change of letter case only is a real change: the name clashes with nobody else's, and
        // "User10" has to be stored exactly so.
        QTest::newRow("own name capitalised") << UserAdministrationMember << "User10" << "";
        QTest::newRow("another's name") << UserAdministrationMember << "user11"
                                        << "The \"user11\" username is already taken";
        QTest::newRow("another's name in another case") << UserAdministrationMember << "USER11"
                                                        << "The \"USER11\" username is already taken";
        QTest::newRow("another's capitalised name in lower case") << UserAdministrationMember << "erin"
                                                                  << "The \"erin\" username is already taken";
        // The new name is free, so the missing user is the only reason left for a refusal.
        QTest::newRow("unknown user") << UserAdministrationUnknown << "dora" << EngineError::userNotFoundByUserId(99);
    }

    void setUserName()
    {
        QFETCH(qint64, userId);
        QFETCH(QString, userName);
        QFETCH(QString, error);

        ProcessorTestClient admin = loggedIn(*m_server, UserAdministrationAdmin);
        QVERIFY(admin);
        const auto answer = answerTo<SetUserNameResponse>(admin, SetUserNameRequest(32, userId, userName));
        QVERIFY(answer);
        QCOMPARE(answer->userId(), userId);
        QCOMPARE(userAdministrationError(*answer), error);
        // Reads user 10 in each row, also when the request named user 99; there it shows that the
        // failed request did not rename somebody else.
        const User stored = users()->findUserByUserId(UserAdministrationMember);
        // A refused row has to leave "user10" in place. The time stamp check below follows the
        // same split: "dora" and "User10" are written and lift the stamp above 1000, while
        // "user10" succeeds without a write and "user11" is refused, so both leave it alone.
        QCOMPARE(stored.userName(), error.isEmpty() ? userName : QStringLiteral("user10"));
        // The name he has writes nothing.
        QCOMPARE(stored.lastModifiedUtcMillis() > 1000, error.isEmpty() && userName != QLatin1String("user10"));
    }

    void setUserPassword_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("currentPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("error");

        // A user who changes his own password has to prove the current one; an administrator who
        // changes another's does not, and even a wrong "x" is ignored. "Secret" differs from the
        // real password in one letter's case and is still a mismatch.
        const QString mismatch = QStringLiteral("Provided current password and real current password do not match.");
        QTest::newRow("own, current right") << UserAdministrationMember << UserAdministrationMember << "secret"
                                            << "N3w-password" << "";
        QTest::newRow("own, current wrong") << UserAdministrationMember << UserAdministrationMember << "Secret"
                                            << "N3w-password" << mismatch;
        QTest::newRow("own, current empty") << UserAdministrationMember << UserAdministrationMember << ""
                                            << "N3w-password" << mismatch;
        QTest::newRow("administrator, no current") << UserAdministrationAdmin << UserAdministrationMember << ""
                                                   << "N3w-password" << "";
        QTest::newRow("administrator, wrong current") << UserAdministrationAdmin << UserAdministrationMember << "x"
                                                      << "N3w-password" << "";
        // The current password is right here, so the refusal can only come from the check of the
        // new one.
        QTest::newRow("new password empty") << UserAdministrationMember << UserAdministrationMember << "secret"
                                            << "" << "bad password";
        QTest::newRow("unknown user") << UserAdministrationAdmin << UserAdministrationUnknown << ""
                                      << "N3w-password" << EngineError::userNotFoundByUserId(99);
    }

    // A new password lifts a forced change; a refused one changes nothing.
    void setUserPassword()
    {
        QFETCH(qint64, requester);
        QFETCH(qint64, userId);
        QFETCH(QString, currentPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, error);

        if (error == QLatin1String("bad password"))
            error = PasswordInputValidator(1).validate(newPassword).message();
        // The fixture supplies a profile with the forced change switched on. Only its properties
        // are used; the user is then written over the one from init() with the hash of "secret",
        // since the rows give that as the current password.
        const UserProperties forced =
            PermissionsFixture::user(UserAdministrationMember, UserStatus::Active, false, {}, true).properties();
        m_server->data.storage->userDao()->insertOrReplaceUser(User(UserAdministrationMember, QStringLiteral("user10"),
                                                                    User::calculatePasswordHash(QStringLiteral("secret")),
                                                                    UserStatus::Active, false, forced, 1000, 1000));

        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        const auto answer = answerTo<SetUserPasswordResponse>(
            client, SetUserPasswordRequest(33, userId, currentPassword, newPassword));
        QVERIFY(answer);
        QCOMPARE(answer->userId(), userId);
        QCOMPARE(userAdministrationError(*answer), error);
        const User stored = users()->findUserByUserId(UserAdministrationMember);
        // User 10 is read in each row. After a success he has the hash of the new password; after
        // a refusal, or a request for user 99, still that of "secret".
        QCOMPARE(stored.passwordHash(),
                 User::calculatePasswordHash(error.isEmpty() ? newPassword : QStringLiteral("secret")));
        // The flag is cleared exactly when the password was accepted. The first name checked next
        // shows that clearing it leaves the rest of the profile as it was.
        QCOMPARE(stored.properties().isUserForcedToChangeItsPassword(), !error.isEmpty());
        QCOMPARE(stored.properties().firstName(), QStringLiteral("First10"));
    }

    void setUserProfileFields_data()
    {
        QTest::addColumn<QStringList>("emailAddresses");
        QTest::addColumn<QStringList>("stored");

        QTest::newRow("three addresses") << QStringList{"a@example.org", "b@example.org", "c@example.org"}
                                         << QStringList{"a@example.org"};
        QTest::newRow("one address") << QStringList{"a@example.org"} << QStringList{"a@example.org"};
        // An empty list is stored as a list holding one empty string, not as an empty list, so
        // code that reads the stored addresses back finds one entry here.
        QTest::newRow("none") << QStringList() << QStringList{""};
    }

    // The profile as sent with the first address only; the permissions and
    // the two flags stay as stored whatever the request holds.
    void setUserProfileFields()
    {
        QFETCH(QStringList, emailAddresses);
        QFETCH(QStringList, stored);

        // These differ from the permissions sent in all seven places, for example Granted against
        // Denied in the first, so a single permission taken from the request would show.
        const GlobalPermissions own(PermissionState::Granted, PermissionState::Inherited, PermissionState::Inherited,
                                    PermissionState::Denied, PermissionState::Inherited, PermissionState::Inherited,
                                    PermissionState::Inherited);
        // Replaces the user from init() with one that has these permissions, a forced password
        // change and the plain text "hash" in place of a real hash. Nobody logs in as him in this
        // test, and the text is checked at the end to show that the profile update left the
        // password alone.
        m_server->data.addUser(UserAdministrationMember, UserStatus::Active, false, own, true);
        ProcessorTestClient admin = loggedIn(*m_server, UserAdministrationAdmin);
        QVERIFY(admin);
        const UserProperties sent = userAdministrationProfile(emailAddresses, false);
        const auto answer = answerTo<SetUserProfileFieldsResponse>(
            admin, SetUserProfileFieldsRequest(34, UserAdministrationMember, sent));
        QVERIFY(answer);
        QCOMPARE(userAdministrationError(*answer), QString());

        const UserProperties &p = sent;
        // Built from three sources: the personal fields as sent, the addresses from the row, and
        // the permissions and flags as stored. The first flag is true here although the request
        // sent false, which shows that the stored one is kept.
        const UserProperties expected(p.title(), p.firstName(), p.middleName(), p.lastName(), p.nickname(),
                                      p.dateOfBirth(), p.jobTitle(), p.jobDepartment(), p.jobDescription(),
                                      p.phoneNumbers(), stored, p.socialProfileUrls(), p.postalAddresses(), own,
                                      true, false);
        const User user = users()->findUserByUserId(UserAdministrationMember);
        QCOMPARE(user.properties(), expected);
        QCOMPARE(user.passwordHash(), QStringLiteral("hash"));
        QCOMPARE(user.createdUtcMillis(), 1000);
    }

    // A password sent as the user has it is written, and so ends his other
    // sessions; a name sent as he has it writes nothing: each write has the
    // administrators and everyone sharing a room with him sync again, as
    // often as it was sent.
    void userFieldSentAsStored_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("isWritten");

        // The type column chooses the request, and isWritten says whether repeating the stored
        // value counts as a write. The two password rows differ only in who asks, which must not
        // matter.
        QTest::newRow("own password") << UserAdministrationMember << int(NetworkMessageType::SetUserPasswordRequest)
                                      << true;
        QTest::newRow("password by an administrator")
            << UserAdministrationAdmin << int(NetworkMessageType::SetUserPasswordRequest) << true;
        QTest::newRow("name") << UserAdministrationAdmin << int(NetworkMessageType::SetUserNameRequest) << false;
    }
    void userFieldSentAsStored()
    {
        QFETCH(qint64, requester);
        QFETCH(int, type);
        QFETCH(bool, isWritten);

        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        // Created after the login, so that only what the engine reports from here on is counted.
        processor_test_requests::EngineEventRecorder recorder(m_server->data.engine);
        // Sends the same value three times, with ids 40, 41 and 42, and waits for each answer
        // before the next request, so the recorder holds the events of all three once the loop
        // ends.
        for (qint32 requestId = 40; requestId < 43; ++requestId) {
            std::shared_ptr<Response> answer;
            if (type == NetworkMessageType::SetUserPasswordRequest)
                answer = answerTo<SetUserPasswordResponse>(
                    client, SetUserPasswordRequest(requestId, UserAdministrationMember, QStringLiteral("secret"),
                                                   QStringLiteral("secret")));
            else
                answer = answerTo<SetUserNameResponse>(
                    client, SetUserNameRequest(requestId, UserAdministrationMember, QStringLiteral("user10")));
            QVERIFY(answer);
            QCOMPARE(userAdministrationError(*answer), QString());
        }
        // Counts events of all kinds. Three password writes have to give exactly three, one each
        // and nothing besides; three unchanged names have to give none. The time stamp then
        // confirms the same from the storage.
        QCOMPARE(recorder.kinds().size(), isWritten ? 3 : 0);
        QCOMPARE(users()->findUserByUserId(UserAdministrationMember).lastModifiedUtcMillis() > 1000, isWritten);
    }

    // A user who sends his profile again as it is stored writes nothing: each
    // write has the administrators and everyone sharing a room with him sync
    // again.
    void setUserProfileFieldsAsStored()
    {
        ProcessorTestClient member = loggedIn(*m_server, UserAdministrationMember);
        QVERIFY(member);
        processor_test_requests::EngineEventRecorder recorder(m_server->data.engine);
        // A single address, because only the first is stored and the repeated profile has to match
        // what is there. The permissions sent differ from the stored ones, yet the repeats must
        // count as unchanged, so those fields may not enter the comparison.
        const UserProperties sent = userAdministrationProfile({QStringLiteral("a@example.org")}, false);
        qint64 written = 0;
        for (qint32 requestId = 34; requestId < 37; ++requestId) {
            const auto answer = answerTo<SetUserProfileFieldsResponse>(
                member, SetUserProfileFieldsRequest(requestId, UserAdministrationMember, sent));
            QVERIFY(answer);
            QCOMPARE(userAdministrationError(*answer), QString());
            // The first round, with id 34, changes the profile and raises one event. The count has
            // to stay at 1 after 35 and 36, which is why it is checked in each round and not only
            // at the end.
            QCOMPARE(recorder.count(EngineEventType::UserUpdated), 1);
            // The stamp is taken right after the one real write; if a later round wrote as well,
            // the comparison after the loop could notice it by a changed stamp.
            if (requestId == 34)
                written = users()->findUserByUserId(UserAdministrationMember).lastModifiedUtcMillis();
        }
        const User user = users()->findUserByUserId(UserAdministrationMember);
        QCOMPARE(user.properties().firstName(), sent.firstName());
        QCOMPARE(user.lastModifiedUtcMillis(), written);
    }

    // The handler alone: the rule of the connection refuses an unknown user
    // first.
    void setUserProfileFieldsOfUnknownUser()
    {
        // Declared outside the block so that it outlasts the log capture, which ends with the
        // block, before the answer is checked.
        std::unique_ptr<Response> answer;
        {
            LogCapture log;
            answer = processor_test_requests::handlerAnswer(
                *m_server, SetUserProfileFieldsRequest(35, UserAdministrationUnknown, UserProperties()),
                UserAdministrationAdmin, QByteArray());
            // Compares the whole list, so the failure has to be logged exactly once, as critical,
            // and nothing else may be logged with it.
            QCOMPARE(log.lines(), QStringList{QStringLiteral("critical ") + EngineError::userNotFoundByUserId(99)});
        }
        QVERIFY(answer);
        QCOMPARE(userAdministrationError(*answer), EngineError::userNotFoundByUserId(99));
    }

    // The value column is read according to the field: 1 or 0 for the administrator role, the
    // number of a UserStatus for the status. One table can thus serve both requests.
    void setUserField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");

        QTest::newRow("make administrator") << "admin" << UserAdministrationMember << 1 << "";
        QTest::newRow("administrator already") << "admin" << UserAdministrationOtherAdmin << 1 << "";
        QTest::newRow("take the role") << "admin" << UserAdministrationOtherAdmin << 0 << "";
        QTest::newRow("role of unknown user") << "admin" << UserAdministrationUnknown << 1
                                              << EngineError::userNotFoundByUserId(99);
        QTest::newRow("suspend") << "status" << UserAdministrationMember << int(UserStatus::Suspended) << "";
        QTest::newRow("activate active") << "status" << UserAdministrationMember << int(UserStatus::Active)
                                         << "";
        QTest::newRow("status of unknown user") << "status" << UserAdministrationUnknown
                                                << int(UserStatus::Suspended)
                                                << EngineError::userNotFoundByUserId(99);
    }

    // Each writes its one field, even an unchanged one; an unknown user
    // writes nothing. The handler alone: the rules of the connection refuse
    // an unknown user, an unchanged status and the requester's own role
    // first.
    void setUserField()
    {
        QFETCH(QString, field);
        QFETCH(qint64, userId);
        QFETCH(int, value);
        QFETCH(QString, error);

        // Kept to compare with after the request. For the unknown user there is nothing to
        // compare, and the test returns before using it.
        const User before = users()->findUserByUserId(userId);
        std::unique_ptr<Response> answer;
        if (field == QLatin1String("admin"))
            answer = processor_test_requests::handlerAnswer(*m_server, SetUserAdminRoleRequest(36, userId, value != 0),
                                                            UserAdministrationAdmin, QByteArray());
        else
            answer = processor_test_requests::handlerAnswer(
                *m_server, SetUserStatusRequest(36, userId, UserStatus::fromInt(value)), UserAdministrationAdmin,
                QByteArray());
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 36);
        QCOMPARE(userAdministrationError(*answer), error);
        // A request for user 99 must not bring him into being, so the lookup still has to find
        // nobody.
        if (!error.isEmpty()) {
            QVERIFY(users()->findUserByUserId(userId).isNull());
            return;
        }
        const User after = users()->findUserByUserId(userId);
        // Reads back the field that was sent, as a number: "take the role" expects 0 from
        // isAdmin(), "suspend" the number of Suspended. Name and hash are compared next, to show
        // that writing one field leaves those alone.
        QCOMPARE(field == QLatin1String("admin") ? int(after.isAdmin()) : after.status().toInt(), value);
        QCOMPARE(after.userName(), before.userName());
        QCOMPARE(after.passwordHash(), before.passwordHash());
        // Holds for the rows that change nothing as well: "administrator already" and "activate
        // active" still have to move the stamp on from the fixture's value.
        QVERIFY(after.lastModifiedUtcMillis() > before.lastModifiedUtcMillis());
    }

    // Through the connection the administrator's request changes the role
    // of another user.
    void setUserAdminRoleOverTheConnection()
    {
        ProcessorTestClient admin = loggedIn(*m_server, UserAdministrationAdmin);
        QVERIFY(admin);
        const auto answer = answerTo<SetUserAdminRoleResponse>(
            admin, SetUserAdminRoleRequest(43, UserAdministrationMember, true));
        QVERIFY(answer);
        QCOMPARE(userAdministrationError(*answer), QString());
        QVERIFY(users()->findUserByUserId(UserAdministrationMember).isAdmin());
    }

    // The answer comes at once; the engine removes the user a second later.
    void statusDeletionInProgressRemovesTheUser()
    {
        ProcessorTestClient admin = loggedIn(*m_server, UserAdministrationAdmin);
        QVERIFY(admin);
        const auto answer = answerTo<SetUserStatusResponse>(
            admin, SetUserStatusRequest(37, UserAdministrationOther, UserStatus::DeletionInProgress));
        QVERIFY(answer);
        QCOMPARE(userAdministrationError(*answer), QString());
        // Has to be read right after the answer, while the user still exists with the new status;
        // once the engine has removed him the lookup finds nobody.
        QCOMPARE(users()->findUserByUserId(UserAdministrationOther).status(), UserStatus::DeletionInProgress);
        // Polls until the user is gone and keeps processing events meanwhile, so delayed work can
        // run. The ten seconds are only an upper limit; the check ends as soon as the lookup comes
        // back null.
        QTRY_VERIFY_WITH_TIMEOUT(users()->findUserByUserId(UserAdministrationOther).isNull(), 10000);
    }

    void forceUserToChangeItsPassword_data()
    {
        QTest::addColumn<bool>("directoryEnabled");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QString>("error");

        const QString directory = QStringLiteral("User password reset is not available when using Directory Server");
        QTest::newRow("local user") << false << UserAdministrationMember << "";
        QTest::newRow("unknown user") << false << UserAdministrationUnknown << EngineError::userNotFoundByUserId(99);
        QTest::newRow("directory, local user") << true << UserAdministrationMember << directory;
        // With the directory on, the unknown user gets the directory error and not the one about a
        // missing user, so the directory check has to come before the lookup.
        QTest::newRow("directory, unknown user") << true << UserAdministrationUnknown << directory;
    }

    // The temporary password is 32 hex digits, known only to the answer:
    // the old password no longer matches, and a change is forced.
    void forceUserToChangeItsPassword()
    {
        QFETCH(bool, directoryEnabled);
        QFETCH(qint64, userId);
        QFETCH(QString, error);

        if (directoryEnabled) {
            // Copies the default options and changes only the first value, which switches the
            // directory on. It is set before the login and the request, so the handler already
            // finds it on.
            const DirectoryServerOptions &d = DirectoryServerOptions::defaultOptions();
            engine()->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
                true, d.hostPort(), d.isSslEnabled(), d.adminDn(), d.adminPassword(), d.baseDnForUserAuth(),
                d.attrNameForUserAuth(), d.isUserSyncEnabled(), d.userSyncIntervalInMillis(), d.fieldMapping()));
        }
        ProcessorTestClient admin = loggedIn(*m_server, UserAdministrationAdmin);
        QVERIFY(admin);
        std::shared_ptr<ForceUserToChangeItsPasswordResponse> answer;
        {
            // Captures the log while the request is handled, since the temporary password must not
            // appear in any line. The test for an empty password is needed because each string
            // contains the empty one, so the refused rows would otherwise fail on any logged line.
            LogCapture log;
            answer = answerTo<ForceUserToChangeItsPasswordResponse>(admin,
                                                                    ForceUserToChangeItsPasswordRequest(38, userId));
            QVERIFY(answer);
            for (const QString &line : log.lines())
                QVERIFY2(answer->newTemporaryPassword().isEmpty() || !line.contains(answer->newTemporaryPassword()),
                         qPrintable(line));
        }
        QCOMPARE(answer->userId(), userId);
        QCOMPARE(userAdministrationError(*answer), error);
        const User stored = users()->findUserByUserId(UserAdministrationMember);
        // User 10 is checked in the refused rows too: he keeps the hash of "secret", is not forced
        // to change it, and the answer hands out no password.
        if (!error.isEmpty()) {
            QCOMPARE(answer->newTemporaryPassword(), QString());
            QCOMPARE(stored.passwordHash(), User::calculatePasswordHash(QStringLiteral("secret")));
            QVERIFY(!stored.properties().isUserForcedToChangeItsPassword());
            return;
        }
        const QString temporary = answer->newTemporaryPassword();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(temporary).hasMatch(),
                 qPrintable(temporary));
        QCOMPARE(stored.passwordHash(), User::calculatePasswordHash(temporary));
        // With the flag cleared in a copy, the profile has to equal a default one, as the users
        // from init() have. This shows that the reset changed nothing in the profile but the flag.
        UserProperties unforced = stored.properties();
        unforced.setUserForcedToChangeItsPassword(false);
        QVERIFY(stored.properties().isUserForcedToChangeItsPassword());
        QCOMPARE(unforced, UserProperties());

        // Two resets never hand out the same password.
        const auto again = answerTo<ForceUserToChangeItsPasswordResponse>(admin,
                                                                          ForceUserToChangeItsPasswordRequest(39, userId));
        QVERIFY(again);
        QVERIFY(again->newTemporaryPassword() != temporary);
    }

    void administratorOnlyRequests_data()
    {
        // Rows hold copies of their cells, and a request can only be kept as its base type through
        // a pointer. The shared pointer lets the three request types share one column and frees
        // them with the table.
        QTest::addColumn<std::shared_ptr<Request>>("request");

        // This row and the next both use the name "eve", so a single lookup in the test shows that
        // neither the creation nor the renaming took place.
        QTest::newRow("create") << std::shared_ptr<Request>(new CreateUserRequest(
            40, QStringLiteral("eve"), QStringLiteral("Passw0rd!"), UserProperties()));
        QTest::newRow("rename") << std::shared_ptr<Request>(
            new SetUserNameRequest(40, UserAdministrationOther, QStringLiteral("eve")));
        QTest::newRow("reset") << std::shared_ptr<Request>(
            new ForceUserToChangeItsPasswordRequest(40, UserAdministrationOther));
    }

    // The rules of the connection refuse these to anybody but an
    // administrator, before any handler runs; their answers carry no error,
    // so the refusal is an error event.
    void administratorOnlyRequests()
    {
        QFETCH(std::shared_ptr<Request>, request);

        ProcessorTestClient member = loggedIn(*m_server, UserAdministrationMember);
        QVERIFY(member);
        // Waits for the error event in place of the request's own answer type. The checks after it
        // cover all three rows at once: no "eve" for create and rename, the old name for rename,
        // the old hash for reset.
        QVERIFY(answerTo<ServerErrorEvent>(member, *request));
        QVERIFY(users()->findUserByUserName(QStringLiteral("eve")).isNull());
        const User other = users()->findUserByUserId(UserAdministrationOther);
        QCOMPARE(other.userName(), QStringLiteral("user11"));
        QCOMPARE(other.passwordHash(), User::calculatePasswordHash(QStringLiteral("secret")));
    }
};

// Provides a main() with a QCoreApplication, enough for the event loop that connections and timers
// need, without a display. The moc file is included below because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(UserAdministrationRequestsTest)
#include "UserAdministrationRequestsTest.moc"
