/*
 * Checks, through a live server and a connected client, how the requests open to people without an
 * account are answered. Each row of a data table gets a fresh server from init(), which holds two
 * accounts, and cleanup() drops it afterwards. A test first sets the registration options straight
 * in the server's engine, then sends its request from a client and compares the typed answer. The
 * registration tests also take verification codes from the server's own pool, in place of a mailed
 * one, and then look into the user engine to see what was really stored.
 */
#include "ProcessorTestRequests.h"

#include "registration/EmailAddressVerificationDataPool.h"

#include "ServerPropertyEngine.h"
#include "UserEngine.h"

#include "client_server_protocol/IsUserNameAvailableRequest.h"
#include "client_server_protocol/IsUserNameAvailableResponse.h"
#include "client_server_protocol/UserSelfRegistrationRequest.h"
#include "client_server_protocol/UserSelfRegistrationRequirementsRequest.h"
#include "client_server_protocol/UserSelfRegistrationRequirementsResponse.h"
#include "client_server_protocol/UserSelfRegistrationResponse.h"

#include <QTest>

#include <algorithm>

using namespace client_server_protocol;
using network_message_processor_impl::EmailAddressVerificationDataPool;
using processor_test_requests::clientRequestOf;
using processor_test_requests::loggedIn;

namespace {

// Stored as "Alice", with a capital letter.
constexpr qint64 RegistrationStoredUser = 20;
// Logs in as user10.
constexpr qint64 RegistrationLoggedInUser = 10;

// Stand for the code pending for newbie at newbie@example.test, as it is
// and in lower case.
const QString RegistrationPendingCode = QStringLiteral("<pending>");
// Both placeholders exist because QTest builds the data table before init() has made a server, so
// no real code can stand in a row. registration() swaps them for the code it draws from the pool.
const QString RegistrationLowerCaseCode = QStringLiteral("<lower-case pending>");

} // namespace

// What a person without an account may ask before login: the server's
// requirements, whether a name is free, and a new account, over real
// connections.
class SelfRegistrationRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;

    // Needs the server made by init(). A test that doesn't call this runs against a server with no
    // registration options stored, which is a case of its own in requirements().
    void setOptions(bool isEnabled, bool isVerificationRequired)
    {
        m_server->data.engine->serverPropertyEngine()->setUserSelfRegistrationOptions(
            UserSelfRegistrationOptions(isEnabled, isVerificationRequired));
    }

private slots:
    void init()
    {
        // QTest calls init() before every data row, so accounts, options and pending codes from
        // one row can't influence the next.
        m_server = std::make_unique<ProcessorTestServer>();
        m_server->addUserWithPassword(RegistrationLoggedInUser);
        // Written through the DAO because the name has to be given here: the case tests depend on
        // the capital letter in "Alice", and addUserWithPassword() is passed an id but no name.
        m_server->data.storage->userDao()->insertOrReplaceUser(
            User(RegistrationStoredUser, QStringLiteral("Alice"), User::calculatePasswordHash(QStringLiteral("x")),
                 UserStatus::Active, false, UserProperties(), 1000, 1000));
    }
    // Runs after the test function has returned, also when a check in it failed, so the clients,
    // which are locals there, are gone before their server is.
    void cleanup() { m_server.reset(); }

    void requirements_data()
    {
        // Tells a property that was never written from one written as false. When it is false, the
        // other two columns are merely the expected defaults.
        QTest::addColumn<bool>("isStored");
        QTest::addColumn<bool>("isEnabled");
        QTest::addColumn<bool>("isVerificationRequired");

        QTest::newRow("absent") << false << false << false;
        QTest::newRow("enabled") << true << true << false;
        QTest::newRow("enabled with verification") << true << true << true;
        // The two flags are reported independently: verification still reads true while
        // registration is off, so clearing it in the answer would fail this row.
        QTest::newRow("disabled, verification flag as stored") << true << false << true;
    }

    void requirements()
    {
        QFETCH(bool, isStored);
        QFETCH(bool, isEnabled);
        QFETCH(bool, isVerificationRequired);
        if (isStored)
            setOptions(isEnabled, isVerificationRequired);
        // Connected but not logged in, as the requirements have to be readable before there is an
        // account.
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        const auto answer = client.exchange<UserSelfRegistrationRequirementsResponse>(
            *clientRequestOf<UserSelfRegistrationRequirementsRequest>(5));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 5);
        QCOMPARE(answer->isUserSelfRegistrationEnabled(), isEnabled);
        QCOMPARE(answer->isEmailVerificationRequired(), isVerificationRequired);
    }

    void userNameAvailability_data()
    {
        QTest::addColumn<bool>("isEnabled");
        QTest::addColumn<bool>("isLoggedIn");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("isAvailable");

        // Names are held in any letter case, as registration holds them.
        QTest::newRow("free") << true << false << "bobby" << true;
        QTest::newRow("taken") << true << false << "Alice" << false;
        QTest::newRow("taken in lower case") << true << false << "alice" << false;
        QTest::newRow("taken in upper case") << true << false << "ALICE" << false;
        QTest::newRow("blank") << true << false << "al ice" << false;
        // Together with the next row this pins the length limit: 128 characters are accepted and
        // 129 are refused.
        QTest::newRow("129 characters") << true << false << QString(129, QLatin1Char('a')) << false;
        QTest::newRow("128 characters") << true << false << QString(128, QLatin1Char('a')) << true;
        QTest::newRow("empty") << true << false << "" << false;
        // Nobody learns before login which accounts exist.
        QTest::newRow("registration off, free") << false << false << "bobby" << false;
        // The same answer as for the free name in the row before, so the two can't be told apart
        // from outside.
        QTest::newRow("registration off, taken") << false << false << "Alice" << false;
        // A login lifts that restriction: with registration still off, "bobby" is reported free
        // and "Alice" taken, as they really are.
        QTest::newRow("registration off, logged in, free") << false << true << "bobby" << true;
        QTest::newRow("registration off, logged in, taken") << false << true << "Alice" << false;
    }

    void userNameAvailability()
    {
        QFETCH(bool, isEnabled);
        QFETCH(bool, isLoggedIn);
        QFETCH(QString, userName);
        QFETCH(bool, isAvailable);
        // Verification stays off in all rows, since only the enabled flag and the login are varied
        // here.
        setOptions(isEnabled, false);
        ProcessorTestClient client = isLoggedIn ? loggedIn(*m_server, RegistrationLoggedInUser) : m_server->connectClient();
        QVERIFY(client);
        const auto answer =
            client.exchange<IsUserNameAvailableResponse>(*clientRequestOf<IsUserNameAvailableRequest>(6, userName));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 6);
        QCOMPARE(answer->isUserNameAvailable(), isAvailable);
    }

    void registration_data()
    {
        QTest::addColumn<bool>("isEnabled");
        QTest::addColumn<bool>("isVerificationRequired");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailAddress");
        QTest::addColumn<QString>("code");
        // Held as an int so that QTest can store and print it without the error type being
        // registered as a metatype.
        QTest::addColumn<int>("error");
        // Read only in rows that expect NoError; the refused rows leave the test before the
        // comparison, so their empty lists carry no expectation.
        QTest::addColumn<QStringList>("storedAddresses");

        const QString address = QStringLiteral("newbie@example.test");
        using E = UserSelfRegistrationError;
        QTest::newRow("disabled") << false << false << "newbie" << "Secret-1" << "" << "" << int(E::UserSelfRegistrationDisabled) << QStringList();
        // Blank in the name, empty password and no code, all at once: the disabled error must win,
        // so the switch has to be checked ahead of the input.
        QTest::newRow("disabled, everything wrong") << false << true << "a b" << "" << "" << "" << int(E::UserSelfRegistrationDisabled) << QStringList();
        // From here to the upper case row, verification is off and one input is wrong at a time,
        // so the expected error can come from that input alone.
        QTest::newRow("name with a blank") << true << false << "new bie" << "Secret-1" << "" << "" << int(E::InvalidUserName) << QStringList();
        QTest::newRow("129 characters") << true << false << QString(129, QLatin1Char('n')) << "Secret-1" << "" << "" << int(E::InvalidUserName) << QStringList();
        QTest::newRow("taken") << true << false << "Alice" << "Secret-1" << "" << "" << int(E::InvalidUserName) << QStringList();
        QTest::newRow("empty password") << true << false << "newbie" << "" << "" << "" << int(E::InvalidPassword) << QStringList();
        QTest::newRow("password with a blank") << true << false << "newbie" << "Sec ret-1" << "" << "" << int(E::InvalidPassword) << QStringList();
        QTest::newRow("taken in lower case") << true << false << "alice" << "Secret-1" << "" << "" << int(E::InvalidUserName) << QStringList();
        QTest::newRow("taken in upper case") << true << false << "ALICE" << "Secret-1" << "" << "" << int(E::InvalidUserName) << QStringList();
        // Name, address and code all match a pending entry, yet no address is expected on the
        // account, because verification is off and the address is therefore not taken over.
        QTest::newRow("address ignored without verification") << true << false << "newbie" << "Secret-1" << address << RegistrationPendingCode << int(E::NoError) << QStringList();
        // The code was issued for "newbie", so it must fail for "other" although address and code
        // are right. The next row does the same with the address.
        QTest::newRow("no code for the name") << true << true << "other" << "Secret-1" << address << RegistrationPendingCode << int(E::EmailAddressVerificationFailed) << QStringList();
        QTest::newRow("code for another address") << true << true << "newbie" << "Secret-1" << "else@example.test" << RegistrationPendingCode << int(E::EmailAddressVerificationFailed) << QStringList();
        QTest::newRow("code in lower case") << true << true << "newbie" << "Secret-1" << address << RegistrationLowerCaseCode << int(E::EmailAddressVerificationFailed) << QStringList();
        QTest::newRow("no code") << true << true << "newbie" << "Secret-1" << address << "" << int(E::EmailAddressVerificationFailed) << QStringList();
        QTest::newRow("verified") << true << true << "newbie" << "Secret-1" << address << RegistrationPendingCode << int(E::NoError) << QStringList{address};
    }

    // A new account is active, no administrator, in no room, and logs in
    // with its password; a refusal creates nobody.
    void registration()
    {
        QFETCH(bool, isEnabled);
        QFETCH(bool, isVerificationRequired);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, emailAddress);
        QFETCH(QString, code);
        QFETCH(int, error);
        QFETCH(QStringList, storedAddresses);
        setOptions(isEnabled, isVerificationRequired);
        QString pending;
        // One with a letter, so that its lower case differs.
        while (pending == pending.toLower()) {
            // The empty start value equals its own lower case, so at least one code is drawn. A
            // code without a capital letter is drawn again, as its lower-case form would be the
            // valid code and the "code in lower case" row would then succeed. The code from the
            // last add() is the one used.
            pending = EmailAddressVerificationDataPool::instance(&m_server->server)
                          ->add(QStringLiteral("newbie"), QStringLiteral("newbie@example.test"))
                          .m_verificationCode;
        }
        // Any other value, such as the empty code, is sent as the row has it.
        if (code == RegistrationPendingCode)
            code = pending;
        else if (code == RegistrationLowerCaseCode)
            code = pending.toLower();
        UserEngine *users = m_server->data.engine->userEngine();
        // Counted before the request, so the checks below rest on the difference and not on how
        // many accounts a new server starts with.
        const qsizetype before = users->allUsers().size();

        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        const auto answer = client.exchange<UserSelfRegistrationResponse>(
            *clientRequestOf<UserSelfRegistrationRequest>(7, userName, password, emailAddress, code));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(int(answer->userSelfRegistrationError().value()), error);
        // Registering doesn't log the person in, whether it succeeded or was refused; the login
        // further down is a separate step.
        QVERIFY(client.connection->userSessionId().isEmpty());
        if (error != UserSelfRegistrationError::NoError) {
            QCOMPARE(users->allUsers().size(), before);
            return;
        }
        QCOMPARE(users->allUsers().size(), before + 1);
        const User created = users->findUserByUserName(userName);
        QVERIFY(!created.isNull());
        QCOMPARE(created.status(), UserStatus::Active);
        QVERIFY(!created.isAdmin());
        // Can be compared directly because hashing the same password again gives the same value.
        QCOMPARE(created.passwordHash(), User::calculatePasswordHash(password));
        QCOMPARE(created.properties().emailAddresses(), storedAddresses);
        QVERIFY(m_server->data.engine->roomEngine()->roomsByUserId(created.userId()).isEmpty());

        // Sent on the connection that registered, which shows that the new account can be used at
        // once without reconnecting.
        client.send(LoginRequest(8, userName, password, ClientType::Windows, QString(), true));
        // value(0) yields a null pointer when nothing arrived, so a missing answer fails the next
        // check instead of reading past the end of the list.
        const auto login = std::dynamic_pointer_cast<LoginResponse>(client.receive().value(0));
        QVERIFY(login);
        QCOMPARE(int(login->status().value()), int(LoginResponseStatus::Success));
        QCOMPARE(login->userId(), created.userId());
    }

    // An address belongs to one account in any letter case, as the check
    // before a code is mailed finds it: a code mailed to it for one name
    // gives way to a later one for another name, however either spelled
    // it, so two people cannot both register with one address.
    void oneAccountPerAddress_data()
    {
        QTest::addColumn<QString>("secondAddress");
        QTest::newRow("same spelling") << "newbie@example.test";
        QTest::newRow("another letter case") << "NewBie@Example.TEST";
    }
    void oneAccountPerAddress()
    {
        QFETCH(QString, secondAddress);
        setOptions(true, true);
        const QString firstAddress = QStringLiteral("newbie@example.test");
        EmailAddressVerificationDataPool *pool = EmailAddressVerificationDataPool::instance(&m_server->server);
        const QString firstCode = pool->add(QStringLiteral("newbie"), firstAddress).m_verificationCode;
        // The order matters: this later add() for the same address is what makes firstCode
        // invalid.
        const QString secondCode = pool->add(QStringLiteral("second"), secondAddress).m_verificationCode;
        // Opens a connection of its own for each call. QVERIFY can't be used in a lambda that
        // returns a value, so a failed connection or a missing answer comes back as -1 and shows
        // up in the caller's comparison.
        const auto registerAs = [this](const QString &userName, const QString &address, const QString &code) {
            ProcessorTestClient client = m_server->connectClient();
            const auto answer = client ? client.exchange<UserSelfRegistrationResponse>(*clientRequestOf<UserSelfRegistrationRequest>(
                                             7, userName, QStringLiteral("Secret-1"), address, code))
                                       : nullptr;
            return answer ? int(answer->userSelfRegistrationError().value()) : -1;
        };
        // Tried before the second name registers, so the refusal must come from the displaced code
        // and not from an address already in use. It also shows that a failed attempt leaves the
        // second code valid.
        QCOMPARE(registerAs(QStringLiteral("newbie"), firstAddress, firstCode),
                 int(UserSelfRegistrationError::EmailAddressVerificationFailed));
        QCOMPARE(registerAs(QStringLiteral("second"), secondAddress, secondCode), int(UserSelfRegistrationError::NoError));
        // Kept in a local so that both iterators below belong to the same list.
        const QList<User> all = m_server->data.engine->userEngine()->allUsers().users();
        QCOMPARE(std::count_if(all.cbegin(), all.cend(),
                               [&firstAddress](const User &user) {
                                   return user.properties().emailAddress().toLower() == firstAddress;
                               }),
                 1);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SelfRegistrationRequestsTest)
#include "SelfRegistrationRequestsTest.moc"
