/*
 * Sends logins through the message processor with a live directory behind it, and checks the
 * status answered, the local accounts and sessions left behind, and in places what the directory
 * was asked. One directory serves the whole run, while each data row gets a new server with the
 * options stored again, so accounts made by a login do not carry over but directory entries do.
 * Two controls steer the timing: pausing the directory keeps logins under way, and m_clockOffset
 * moves the clock that GreenTimer reads. A test has to pause before it sends, or the login may be
 * over already.
 */
#include "ProcessorTestServer.h"

#include "ArgList.h"
#include "GreenTimer.h"
#include "LogCapture.h"
#include "ServerPropertyEngine.h"
#include "TestDirectoryServer.h"
#include "UserEngine.h"
#include "login/LoginViaDirectoryServerRoutine.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTest>

#include <vector>

using namespace client_server_protocol;
using network_message_processor_impl::LoginViaDirectoryServerRoutine;

namespace {

// What a test changes of the stored directory options.
struct DirectoryLoginSettings
{
    // An address rather than a name is enough for plain LDAP. The LDAPS rows replace it, since
    // there the host is compared with the certificate.
    QString host = QStringLiteral("127.0.0.1");
    // The port and the administrator's password depend on the running directory, so settings()
    // fills them in.
    quint16 port = 0;
    bool isSslEnabled = false;
    QString adminDn = TestDirectoryServer::adminDn();
    QString adminPassword;

    DirectoryServerOptions toOptions() const
    {
        // The mapping is a flat list of pairs, a property key followed by the directory attribute
        // it is read from. The mail pair is what brings dora's address into her local account,
        // which login() checks.
        ArgList mapping;
        mapping.appendInt16(UserPropertyKey::FirstName);
        mapping.appendString(QStringLiteral("givenName"));
        mapping.appendInt16(UserPropertyKey::EmailAddresses);
        mapping.appendString(QStringLiteral("mail"));
        // No user synchronisation: only logins ask the directory.
        return DirectoryServerOptions(true, HostPort(host, port), isSslEnabled, adminDn, adminPassword,
                                      TestDirectoryServer::peopleDn(), QStringLiteral("uid"), false, 3600000,
                                      DirectoryFieldMapping::fromByteArray(mapping.bytes()));
    }
};

// An entry of a uid that another entry holds too.
QByteArray directoryTwinLdif(const QString &cn)
{
    // The cn makes each dn unique while the uid stays the same, so the directory accepts all the
    // twins and a search for the uid finds each of them. Both places of %1 are filled by the one
    // arg() call. The blank line at the end closes the LDIF record, which lets records be joined
    // by plain concatenation.
    return QStringLiteral("dn: cn=%1,ou=people,dc=corvan,dc=test\nobjectClass: inetOrgPerson\ncn: %1\nsn: twin\n"
                          "uid: twin\nuserPassword: twin-pass\n\n")
        .arg(cn)
        .toUtf8();
}

} // namespace

// Logins of directory users against a real slapd of the test's own (plain
// LDAP and LDAPS with a certificate of its own authority), through the
// processor over real connections.
class DirectoryLoginRequestsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDirectoryServer> m_directory;
    std::unique_ptr<ProcessorTestServer> m_server;
    // Milliseconds added to the real time by the clock function that init() installs. That
    // function reads the member at each call, so a test moves the clock by changing it.
    qint64 m_clockOffset = 0;

    UserEngine *users() const { return m_server->data.engine->userEngine(); }

    // Options that work against the running directory. A test takes them and spoils or swaps just
    // what it is about, so a failure can be put down to that change.
    DirectoryLoginSettings settings() const
    {
        DirectoryLoginSettings settings;
        settings.port = m_directory->ldapPort();
        settings.adminPassword = m_directory->adminPassword();
        return settings;
    }

    // Takes effect on the running server. Saving changed options also ends directory logins that
    // are under way, as unansweredLogin() shows, so tests that do not want this store first and
    // send afterwards.
    void store(const DirectoryLoginSettings &settings)
    {
        m_server->data.engine->serverPropertyEngine()->setDirectoryServerOptions(settings.toOptions());
    }

    // The one answer to a login on a new connection, and the session's key
    // after a success.
    std::shared_ptr<LoginResponse> login(const QString &userName, const QString &password)
    {
        // The client is local, so its connection closes when this returns. Tests that need the
        // connection to stay open, or need to send without waiting for an answer, make their own
        // client.
        ProcessorTestClient client = m_server->connectClient();
        if (!client)
            return nullptr;
        client.send(LoginRequest(21, userName, password, ClientType::Windows, QString(), true));
        // When nothing arrives, value(0) yields a null pointer and the cast keeps it null, so a
        // missing answer comes back as nullptr.
        const auto answer = std::dynamic_pointer_cast<LoginResponse>(client.receive().value(0));
        // The key event has to follow a successful answer. If it does not, the login counts as
        // unanswered, and the caller's status check fails.
        if (answer && answer->status() == LoginResponseStatus::Success
            && !std::dynamic_pointer_cast<UdpCryptKeyChangedEvent>(client.receive().value(0)))
            return nullptr;
        return answer;
    }

    // Gives -1 when there is no answer, a value that no row expects, so a comparison fails with a
    // readable number and no null pointer is followed.
    static int statusOf(const std::shared_ptr<LoginResponse> &answer)
    {
        return answer ? int(answer->status().value()) : -1;
    }

    // Counts the binds logged since the directory started, the administrator's included. Earlier
    // tests have added to it, so only the difference between two readings says something.
    qsizetype directoryBindCount() const { return m_directory->logLines().filter(QStringLiteral(" BIND ")).size(); }

private slots:
    void initTestCase()
    {
        // Skipping here skips all tests of the class, for machines on which the directory server
        // cannot be run.
        if (const QString reason = TestDirectoryServer::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        // With this mode the directory itself accepts a bind with a name and an empty password.
        // The row with the empty password therefore succeeds only if the server refuses such a
        // login by itself.
        m_directory = std::make_unique<TestDirectoryServer>(TestDirectoryServer::AllowUnauthenticatedBinds);
        // For every account but the administrator, whose searches find all.
        m_directory->setSizeLimit(1);
        QVERIFY2(m_directory->start(), qPrintable(m_directory->errorString()));
        // The certificate comes from the test's own authority, which no system knows, so the LDAPS
        // login that should succeed depends on this.
        m_directory->trustCertificateAuthority();
        // Each entry serves a case: dora is the plain user, frank and user10 share their names
        // with local accounts made in init(), the name with the non-ASCII letter is one the server
        // does not support, and the twins share a uid. The reader is an account to search with
        // that is subject to the size limit set above.
        QVERIFY2(m_directory->add(TestDirectoryServer::userLdif(
                                      QStringLiteral("dora"), QStringLiteral("dora-pass"),
                                      {QStringLiteral("givenName: Dora"), QStringLiteral("mail: dora@example.test")})
                                  + TestDirectoryServer::userLdif(QStringLiteral("frank"), QStringLiteral("frank-1"))
                                  + TestDirectoryServer::userLdif(QStringLiteral("user10"), QStringLiteral("dir-pass"))
                                  + TestDirectoryServer::userLdif(QString::fromUtf8("zo\u00eb"), QStringLiteral("zoe-pass"))
                                  + directoryTwinLdif(QStringLiteral("twin one"))
                                  + directoryTwinLdif(QStringLiteral("twin two"))
                                  + directoryTwinLdif(QStringLiteral("twin three"))
                                  + "dn: cn=reader,dc=corvan,dc=test\nobjectClass: organizationalRole\n"
                                    "objectClass: simpleSecurityObject\ncn: reader\nuserPassword: reader\n\n"),
                 qPrintable(m_directory->errorString()));
    }

    void cleanupTestCase() { m_directory.reset(); }

    void init()
    {
        // The same test object runs all rows, so an offset left by an earlier one has to be
        // cleared.
        m_clockOffset = 0;
        // Installed before the server is made, so that whatever the server times from its start on
        // uses this clock.
        GreenTimer::setThreadClock([this] { return QDateTime::currentMSecsSinceEpoch() + m_clockOffset; });
        m_server = std::make_unique<ProcessorTestServer>();
        // A local account: never asked of the directory, though it has an
        // entry of the same uid.
        m_server->addUserWithPassword(10);
        // Frank's account is marked as coming from the directory, and his password there is right,
        // so his suspended status is the one thing left that can refuse him.
        UserProperties fromDirectory;
        fromDirectory.setUserFromDirectoryServer(true);
        m_server->data.storage->userDao()->insertOrReplaceUser(
            User(30, QStringLiteral("frank"), QString(), UserStatus::Suspended, false, fromDirectory, 1000, 1000));
        store(settings());
    }

    void cleanup()
    {
        // The server goes first, while its clock is still installed. Resuming matters when a
        // failed check ended a test with the directory paused: the directory is shared, and the
        // following tests would get no answer from it.
        m_server.reset();
        m_directory->resume();
        GreenTimer::setThreadClock({});
    }

    void login_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        // Empty for the working options, otherwise a word that login() turns into changed ones:
        // "ldaps " and a host name, "admin password" or "closed port".
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("status");

        using S = LoginResponseStatus;
        // Submitting the hash that would be stored for the right password must fail like any wrong
        // password.
        const QString hash = User::calculatePasswordHash(QStringLiteral("dora-pass"));
        QTest::newRow("first login") << "dora" << "dora-pass" << "" << int(S::Success);
        QTest::newRow("over LDAPS to the certificate's name") << "dora" << "dora-pass" << "ldaps localhost" << int(S::Success);
        // Differs from the row above in the host alone. The directory and port are the same, so
        // the failure comes from the name check of the certificate.
        QTest::newRow("LDAPS to a name the certificate lacks") << "dora" << "dora-pass" << "ldaps 127.0.0.1" << int(S::DirectoryServerUnavailableError);
        QTest::newRow("wrong password") << "dora" << "wrong" << "" << int(S::DirectoryServerInvalidCredentialsError);
        QTest::newRow("stored hash as password") << "dora" << hash << "" << int(S::DirectoryServerInvalidCredentialsError);
        // The directory would take it as an unauthenticated bind.
        QTest::newRow("empty password") << "dora" << "" << "" << int(S::DirectoryServerInvalidCredentialsError);
        QTest::newRow("no entry") << "nobody" << "x" << "" << int(S::NoSuchUserError);
        QTest::newRow("two entries") << "twin" << "twin-pass" << "" << int(S::DirectoryServerDuplicateUsersError);
        // The entry exists and the password is right, so the refusal is about the name itself.
        QTest::newRow("name no user may have") << QString::fromUtf8("zo\u00eb") << "zoe-pass" << "" << int(S::DirectoryServerUnsupportedUserNameError);
        // The user's own password is right here. The fault lies in the stored options, and the
        // status says so instead of blaming the user's credentials.
        QTest::newRow("wrong administrator password") << "dora" << "dora-pass" << "admin password" << int(S::DirectoryServerMisconfigurationError);
        QTest::newRow("directory unreachable") << "dora" << "dora-pass" << "closed port" << int(S::DirectoryServerUnavailableError);
        QTest::newRow("local account") << "user10" << "secret" << "" << int(S::Success);
        // This is the right password of the directory entry with that uid. The refusal carries the
        // status of a local login, which shows that the local account alone decides.
        QTest::newRow("local account, directory password") << "user10" << "dir-pass" << "" << int(S::InvalidPasswordError);
        QTest::newRow("directory accepts, account suspended") << "frank" << "frank-1" << "" << int(S::AccountIsNotActiveError);
    }

    // A success leaves the local user made from the entry; a failure
    // creates nobody.
    void login()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, change);
        QFETCH(int, status);
        DirectoryLoginSettings changed = settings();
        QTcpServer closed;
        if (change.startsWith(QStringLiteral("ldaps "))) {
            changed.isSslEnabled = true;
            changed.port = m_directory->ldapsPort();
            // Drops the six characters of "ldaps ", so "ldaps localhost" leaves "localhost".
            changed.host = change.mid(6);
        } else if (change == QStringLiteral("admin password")) {
            changed.adminPassword = QStringLiteral("wrong");
        } else if (change == QStringLiteral("closed port")) {
            // Listening without a port number takes a free one. Once closed, nobody listens on it,
            // so the connection is refused quickly and does not run into a time-out.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            changed.port = closed.serverPort();
            closed.close();
        }
        store(changed);
        // Both numbers are taken before the login because neither starts at zero: init() has made
        // local accounts, and the directory's log goes back to its start.
        const qsizetype userCount = users()->allUsers().size();
        const qsizetype bindsBefore = directoryBindCount();

        const auto answer = login(userName, password);
        QCOMPARE(statusOf(answer), status);
        const User user = users()->findUserByUserName(userName);
        // Only dora can gain an account here, and does so exactly when the login succeeds. For the
        // other names the number of accounts must not change, whether the name has a local account
        // already or none.
        if (userName == QStringLiteral("dora")) {
            QCOMPARE(user.isNull(), status != LoginResponseStatus::Success);
            QCOMPARE(users()->allUsers().size(), userCount + (user.isNull() ? 0 : 1));
        } else {
            QCOMPARE(users()->allUsers().size(), userCount);
        }
        // No bind at all, not even the administrator's for the search: an empty password is
        // refused before the directory is contacted.
        if (password.isEmpty())
            QCOMPARE(directoryBindCount(), bindsBefore);
        // The checks below concern an account newly made from an entry, which only dora's
        // successful rows have.
        if (status != LoginResponseStatus::Success || userName != QStringLiteral("dora"))
            return;
        QCOMPARE(answer->userId(), user.userId());
        // The local account keeps a hash of the password that the directory has just accepted.
        QCOMPARE(user.passwordHash(), User::calculatePasswordHash(password));
        QCOMPARE(user.status(), UserStatus::Active);
        QVERIFY(!user.isAdmin());
        QVERIFY(user.properties().isUserFromDirectoryServer());
        QCOMPARE(user.properties().emailAddresses(), QStringList{QStringLiteral("dora@example.test")});
    }

    void searchLogs_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("line");

        QTest::newRow("empty") << "nobody" << "debug Directory Server search empty, search query: uid=nobody";
        QTest::newRow("duplicates") << "twin" << "debug Directory Server search found duplicates, search query: uid=twin";
    }

    void searchLogs()
    {
        QFETCH(QString, userName);
        QFETCH(QString, line);
        LogCapture capture;
        // Any answer will do. Having it means that the search is over and its line has been
        // logged, so the capture can be read.
        QVERIFY(login(userName, QStringLiteral("x")));
        // Other lines may be logged during a login, so this looks for the one line and prints them
        // all if it is absent.
        QVERIFY2(capture.lines().contains(line), qPrintable(capture.lines().join(QLatin1Char('\n'))));
    }

    // The directory matches the name in any letter case, and one account
    // stands for its entry: the first login, whatever its spelling, makes
    // it under the name in lower case, later ones in other spellings use it.
    void oneAccountWhateverTheCase()
    {
        const qsizetype userCount = users()->allUsers().size();
        QList<qint64> userIds;
        // The capitalised spelling comes first on purpose: it is the one that creates the account,
        // which must still be found as "dora" afterwards.
        for (const QString &spelling : {QStringLiteral("Dora"), QStringLiteral("dora"), QStringLiteral("DORA")}) {
            const auto answer = login(spelling, QStringLiteral("dora-pass"));
            QCOMPARE(statusOf(answer), int(LoginResponseStatus::Success));
            userIds.append(answer->userId());
        }
        QCOMPARE(users()->allUsers().size(), userCount + 1);
        const User account = users()->findUserByUserName(QStringLiteral("dora"));
        QVERIFY(account.properties().isUserFromDirectoryServer());
        // Three copies of the one account's id: each spelling must have logged in the same user.
        QCOMPARE(userIds, QList<qint64>(3, account.userId()));
        // An existing account does not spare the password check, whichever spelling is used.
        QCOMPARE(statusOf(login(QStringLiteral("DORA"), QStringLiteral("wrong"))),
                 int(LoginResponseStatus::DirectoryServerInvalidCredentialsError));
    }

    // Two entries tell one match from many: the search asks for no more,
    // however many entries match.
    void searchAsksForTwoEntriesAtMost()
    {
        // The administrator's searches are not limited by the directory and three twins exist, so
        // a result of two entries can only come from the limit that the search itself asked for.
        QCOMPARE(statusOf(login(QStringLiteral("twin"), QStringLiteral("twin-pass"))),
                 int(LoginResponseStatus::DirectoryServerDuplicateUsersError));
        QStringList results;
        for (const QString &line : m_directory->logLines()) {
            if (line.contains(QStringLiteral(" SEARCH RESULT ")))
                results.append(line.section(QStringLiteral(" nentries="), 1, 1).section(QLatin1Char(' '), 0, 0));
        }
        QVERIFY(!results.isEmpty());
        // The log also holds the searches of earlier tests, so only the latest result belongs to
        // this login.
        QCOMPARE(results.last(), QStringLiteral("2"));
    }

    void searchCutByTheDirectory_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        using S = LoginResponseStatus;
        QTest::newRow("one entry") << "dora" << "dora-pass" << int(S::Success);
        QTest::newRow("no entry") << "nobody" << "x" << int(S::NoSuchUserError);
        // The server asks for two entries, but the directory stops after one and reports the cut.
        // One entry received is then no proof of a single match, so this is an error and not a
        // login.
        QTest::newRow("the first of three entries") << "twin" << "twin-pass" << int(S::DirectoryServerUserSearchError);
    }

    // Searching as an account that the directory limits to one entry: a
    // search cut after the first of several entries of the name logs
    // nobody in, where the duplicates were not seen and the first entry's
    // user logged in.
    void searchCutByTheDirectory()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(int, status);
        DirectoryLoginSettings reader = settings();
        // This account is not the administrator, so the directory's limit of one entry applies to
        // its searches. In the rows where at most one entry matches, the limit makes no
        // difference.
        reader.adminDn = QStringLiteral("cn=reader,dc=corvan,dc=test");
        reader.adminPassword = QStringLiteral("reader");
        store(reader);
        const qsizetype userCount = users()->allUsers().size();
        QCOMPARE(statusOf(login(userName, password)), status);
        QCOMPARE(users()->allUsers().size(), userCount + (status == LoginResponseStatus::Success ? 1 : 0));
    }

    // A new directory password replaces the stored hash at the next login.
    void passwordChangeReachesTheLocalUser()
    {
        // Gina is added here and used nowhere else. Her password changes for good, since the
        // directory is shared by all tests, so changing dora's would break the others.
        QVERIFY(m_directory->add(TestDirectoryServer::userLdif(QStringLiteral("gina"), QStringLiteral("gina-1"))));
        QCOMPARE(statusOf(login(QStringLiteral("gina"), QStringLiteral("gina-1"))), int(LoginResponseStatus::Success));
        QVERIFY(m_directory->modify("dn: " + TestDirectoryServer::userDn(QStringLiteral("gina")).toUtf8()
                                    + "\nchangetype: modify\nreplace: userPassword\nuserPassword: gina-2\n\n"));
        // The local account still holds the hash of the old password at this point. The refusal
        // shows that the hash is not used as a fallback when the directory says no.
        QCOMPARE(statusOf(login(QStringLiteral("gina"), QStringLiteral("gina-1"))),
                 int(LoginResponseStatus::DirectoryServerInvalidCredentialsError));
        QCOMPARE(statusOf(login(QStringLiteral("gina"), QStringLiteral("gina-2"))), int(LoginResponseStatus::Success));
        // The accepted login has replaced the hash on the account that the first login made.
        QCOMPARE(users()->findUserByUserName(QStringLiteral("gina")).passwordHash(),
                 User::calculatePasswordHash(QStringLiteral("gina-2")));
    }

    // A directory that takes connections and never answers holds logins
    // under way: past the bound a login is answered at once, as if the
    // directory were unavailable, and asks nothing of it; the others go on.
    void loginsUnderWayAreBounded()
    {
        m_directory->pause();
        // Keeps the clients, and with them their connections, until the answers are read further
        // down.
        std::vector<ProcessorTestClient> waiting;
        for (int i = 0; i < LoginViaDirectoryServerRoutine::MaxInFlight; ++i) {
            waiting.push_back(m_server->connectClient());
            QVERIFY(waiting.back());
            // None of these names has an entry, so each of these logins ends as NoSuchUserError
            // once the directory answers again.
            waiting.back().send(LoginRequest(21, QStringLiteral("nobody-%1").arg(i), QStringLiteral("x"),
                                             ClientType::Windows, QString(), true));
        }
        // Each directory login under way is a routine object somewhere below the server in the
        // object tree, so counting the objects counts the logins.
        const auto underWay = [this] {
            return m_server->server.findChildren<LoginViaDirectoryServerRoutine *>().size();
        };
        // Sending does not wait for the server. The extra login may only go out when all places
        // are taken, or it would be let in and wait like the others.
        QTRY_COMPARE(underWay(), LoginViaDirectoryServerRoutine::MaxInFlight);
        {
            LogCapture capture;
            // The name and password are right, and the directory is still paused. An answer now
            // can only come from the bound.
            QCOMPARE(statusOf(login(QStringLiteral("dora"), QStringLiteral("dora-pass"))),
                     int(LoginResponseStatus::DirectoryServerUnavailableError));
            QVERIFY(capture.lines().contains(
                QStringLiteral("warning Too many directory logins under way, refused another one")));
        }
        m_directory->resume();
        for (ProcessorTestClient &client : waiting) {
            const auto answer = std::dynamic_pointer_cast<LoginResponse>(client.receive().value(0));
            QCOMPARE(statusOf(answer), int(LoginResponseStatus::NoSuchUserError));
        }
        // The finished logins have given their places back, and the same login that was refused
        // now goes through.
        QCOMPARE(statusOf(login(QStringLiteral("dora"), QStringLiteral("dora-pass"))), int(LoginResponseStatus::Success));
    }

    // A connection has one login under way at most: a second one meanwhile
    // is refused at once and asks nothing of the directory.
    void oneLoginUnderWayPerConnection()
    {
        m_directory->pause();
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        // Both requests go over the same connection while the directory is silent, so the first is
        // still waiting when the second arrives.
        for (qint32 requestId : {21, 22}) {
            client.send(LoginRequest(requestId, QStringLiteral("dora"), QStringLiteral("dora-pass"), ClientType::Windows,
                                     QString(), true));
        }
        // The first message to arrive answers the later request, 22, because 21 cannot be answered
        // before the directory resumes.
        const auto refused = std::dynamic_pointer_cast<LoginResponse>(client.receive().value(0));
        QVERIFY(refused);
        QCOMPARE(refused->requestId(), 22);
        QCOMPARE(statusOf(refused), int(LoginResponseStatus::UnknownError));
        // Only the first login has a routine; none was started for the refused one.
        QCOMPARE(m_server->server.findChildren<LoginViaDirectoryServerRoutine *>().size(), 1);
        m_directory->resume();
        const auto first = std::dynamic_pointer_cast<LoginResponse>(client.receive().value(0));
        QVERIFY(first);
        QCOMPARE(first->requestId(), 21);
        // The refusal leaves the first login untouched, which still ends normally.
        QCOMPARE(statusOf(first), int(LoginResponseStatus::Success));
    }

    void clientGoneDuringLogin_data()
    {
        QTest::addColumn<int>("clientType");
        QTest::addColumn<QString>("deviceToken");
        QTest::addColumn<int>("sessionsLeft");

        QTest::newRow("desktop") << int(ClientType::Windows) << QString() << 0;
        // Its pushes still reach the device, as after any disconnection.
        QTest::newRow("mobile device with a push token") << int(ClientType::Android) << "device-1" << 1;
    }

    // A client that closes its connection while the directory is asked:
    // the session its login makes goes as if that connection had closed
    // right after the login; a desktop session stays for no connection.
    void clientGoneDuringLogin()
    {
        QFETCH(int, clientType);
        QFETCH(QString, deviceToken);
        QFETCH(int, sessionsLeft);
        const auto routines = [this] {
            return m_server->server.findChildren<LoginViaDirectoryServerRoutine *>().size();
        };
        m_directory->pause();
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        client.send(LoginRequest(21, QStringLiteral("dora"), QStringLiteral("dora-pass"),
                                 ClientType::fromInt(clientType), deviceToken, true));
        // The request must have reached the server and started its routine. Closing the socket
        // earlier could lose it, and no login would be tested.
        QTRY_COMPARE(routines(), 1);
        client.socket.reset();
        // The pointer to the server's end becomes null once the server has dropped the connection.
        // Only then may the directory go on, or the login could finish on a connection that still
        // looks open.
        QTRY_VERIFY(!client.connection);
        m_directory->resume();
        QTRY_COMPARE(routines(), 0);
        // The login runs to its end without the client, so the account is made from the entry all
        // the same.
        const User dora = users()->findUserByUserName(QStringLiteral("dora"));
        QVERIFY(!dora.isNull());
        QTRY_COMPARE(m_server->sessions()->userSessionsByUserId(dora.userId()).size(), sessionsLeft);
        // The check above passes as soon as the number is right once, which may be just before a
        // late change. After a short wait the number must still be the same.
        QTest::qWait(100);
        QCOMPARE(m_server->sessions()->userSessionsByUserId(dora.userId()).size(), sessionsLeft);
    }

    void unansweredLogin_data()
    {
        QTest::addColumn<bool>("isOptionsChange");

        QTest::newRow("guard time") << false;
        QTest::newRow("options saved meanwhile") << true;
    }

    // A directory that takes the connection but never answers: the login
    // ends as unavailable after the guard time, or when an administrator
    // saves the directory options, and answers once.
    void unansweredLogin()
    {
        QFETCH(bool, isOptionsChange);
        m_directory->pause();
        ProcessorTestClient client = m_server->connectClient();
        QVERIFY(client);
        client.send(LoginRequest(21, QStringLiteral("dora"), QStringLiteral("dora-pass"), ClientType::Windows,
                                 QString(), true));
        // Half a second without a message shows that the login is waiting for the directory before
        // either way of ending it is tried.
        QVERIFY(!client.socket->waitForPayloads(1, 500));
        if (isOptionsChange) {
            DirectoryLoginSettings changed = settings();
            // The password only makes the options differ from the stored ones. The paused
            // directory never gets to judge it for this login.
            changed.adminPassword = QStringLiteral("other");
            store(changed);
        } else {
            // The clock also follows real time, so the waits count as well: with 1000 ms left to
            // the guard time, the waits of 500 and 300 ms use up about 800, and the login is still
            // waiting. Adding the last 1000 ms then takes it past the limit. The two waits must
            // stay below 1000 ms together.
            m_clockOffset += LoginViaDirectoryServerRoutine::GuardMillis - 1000;
            QVERIFY(!client.socket->waitForPayloads(1, 300));
            m_clockOffset += 1000;
        }
        const auto answer = std::dynamic_pointer_cast<LoginResponse>(client.receive().value(0));
        QCOMPARE(statusOf(answer), int(LoginResponseStatus::DirectoryServerUnavailableError));
        // A login ended this way makes no account, although the password was right.
        QVERIFY(users()->findUserByUserName(QStringLiteral("dora")).isNull());
        m_directory->resume();
        // The directory can now reply to what it was asked, and that must not bring the client a
        // second answer.
        QVERIFY(!client.socket->waitForPayloads(1, 500));
    }
};

QTEST_GUILESS_MAIN(DirectoryLoginRequestsTest)
#include "DirectoryLoginRequestsTest.moc"
