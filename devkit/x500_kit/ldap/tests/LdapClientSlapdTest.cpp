/*
 * Runs LdapClient against a slapd server started by TestDirectoryServer and checks its states, its
 * results and the server's own log. SlapdSession pairs a client with the list of states it went
 * through; a test logs in through it, starts operations on its client and waits for them with
 * finished() or codeOf(). The tests share one server filled in initTestCase, except for the one
 * that stops it, so a test that adds entries deletes them again. That nothing was sent is shown by
 * counting the operation lines in the server's log before and after.
 */
#include "ByteArrayListToStringList.h"
#include "LdapClient.h"
#include "LdapOperationResult.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"
#include "LdapTestWait.h"
#include "LogCapture.h"
#include "TestDirectoryServer.h"

#include <QSslConfiguration>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// A client and the states it went through, from its creation on.
struct SlapdSession
{
    // Must be declared before client, whose initialiser uses it: members are initialised in the
    // order of their declaration.
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    LdapClient *client = LdapClient::create(owner.get());
    QList<int> states;

    SlapdSession()
    {
        // Connected ahead of the handler in login(), since Qt calls handlers in the order they
        // were connected: the new state is already in the list when that handler looks at its
        // size. Both handlers hold this, so a session must not be moved once it is built.
        QObject::connect(client, &LdapClient::stateChanged, owner.get(), [this] { states.append(client->state()); });
    }

    // Waits until the state is none of those of a connection on its way.
    int settle()
    {
        // Right after connect() the state may still be Disconnected, which must not be taken for
        // the end. A recorded state ends the wait too, for a connection that failed and is back at
        // Disconnected.
        waitForLdap([this] { return client->state() != LdapClient::Disconnected || !states.isEmpty(); });
        // Connected is only a stop on the way to Bound or BindFailed. The results of both waits
        // are dropped: if one gives up, the caller gets the state reached so far and its
        // comparison fails.
        waitForLdap([this] { return client->state() != LdapClient::Connected; });
        return client->state();
    }

    // Connects and binds as the session object of the server does: the bind
    // goes out as soon as the connection is ready.
    int login(const QString &host, quint16 port, bool ssl, const QString &dn, const QString &password)
    {
        // dn and password are captured as copies because the handler outlives this call. The size
        // check limits the bind to the first recorded state. The list is not cleared, so a session
        // serves for one login: a second one would find the earlier states and not bind.
        QObject::connect(client, &LdapClient::stateChanged, owner.get(), [this, dn, password] {
            if (client->state() == LdapClient::Connected && states.size() == 1)
                client->bind(dn, password);
        });
        client->connect(host, port, ssl);
        return settle();
    }
};

// Asks for three attributes only, so tests can compare whole lists without object classes and the
// like. As LDAP defines them, the time limit is in seconds and a size limit of 0 sets none.
LdapSearchParameters slapdSearch(const QString &base, const QSharedPointer<LdapSearchFilter> &filter,
                                 int timeLimit, int sizeLimit = 0)
{
    return LdapSearchParameters(base, LdapSearchParameters::WholeSubtree, LdapSearchParameters::DerefAlways,
                                sizeLimit, timeLimit, false, filter,
                                {QStringLiteral("uid"), QStringLiteral("cn"), QStringLiteral("mail")});
}

QSharedPointer<LdapSearchFilter> uidEquals(const QString &uid)
{
    return QSharedPointer<LdapSearchFilter>(new LdapSearchEqualityMatchFilter(QStringLiteral("uid"), uid.toUtf8()));
}

// Matches each entry that has a uid, whatever its value, so the entries that only hold the tree
// together stay out of the results.
QSharedPointer<LdapSearchFilter> uidPresent()
{
    return QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid")));
}

// Each attribute as "type=value|value", values as text.
QStringList attributesOf(const LdapEntry &entry)
{
    // Attributes and values keep the order in which they came. A caller that does not want to
    // depend on it sorts the lines, as writeOperations does; the values within a line stay as they
    // are.
    QStringList lines;
    for (const LdapAttribute &attribute : entry.attributes())
        lines.append(attribute.type() + QLatin1Char('=')
                     + byteArrayListToStringList(attribute.values()).join(QLatin1Char('|')));
    return lines;
}

// A null pointer, a wait that ran out and a Failed search all give false. Done does not mean
// success: a search the server ends with an error is Done too, so callers check the result code as
// well.
bool finished(LdapSearchResults *search)
{
    return search && waitForLdap([search] { return search->state() != LdapSearchResults::Pending; })
           && search->state() == LdapSearchResults::Done;
}

// The result code of a finished operation, -1 when it did not finish.
int codeOf(LdapOperationResult *operation)
{
    // A null operation and a Failed one give -1 as well, which none of the expected codes equals.
    // A refusal by the server counts as finished: adding an entry twice gives the code
    // EntryAlreadyExists, not -1.
    if (!operation || !waitForLdap([operation] { return operation->state() != LdapOperationResult::Pending; })
        || operation->state() != LdapOperationResult::Done)
        return -1;
    return operation->result().code().toInt();
}

// slapd's lines of operations (bind, search, ...), not of connections.
qsizetype operationCount(const TestDirectoryServer &server)
{
    // Held in one variable so that begin() and end() belong to the same list. slapd marks the
    // lines of a request with conn= and op=, those on opening and closing a connection with conn=
    // and fd=.
    const QStringList lines = server.logLines();
    return std::count_if(lines.begin(), lines.end(), [](const QString &line) { return line.contains(" op="); });
}

// The count once slapd has logged what earlier clients did: the end of a
// client that just went may still be on its way into the log.
qsizetype settledOperationCount(const TestDirectoryServer &server)
{
    qsizetype count = operationCount(server);
    // No count is -1, so at least one wait takes place. With counts of 12, 14 and 14 the loop
    // waits twice and returns 14.
    for (qsizetype before = -1; count != before; count = operationCount(server)) {
        before = count;
        QTest::qWait(100);
    }
    return count;
}

} // namespace

// The client against a real OpenLDAP server, as the directory login and
// the synchroniser use it.
class LdapClientSlapdTest : public QObject
{
    Q_OBJECT

private:
    // The option is there for emptyPasswordIsNoLogin, which needs a server that would grant a bind
    // with a name and no password.
    TestDirectoryServer m_server{TestDirectoryServer::AllowUnauthenticatedBinds};

    int adminLogin(SlapdSession &session, bool ssl = false)
    {
        return session.login(ssl ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"),
                             ssl ? m_server.ldapsPort() : m_server.ldapPort(), ssl, TestDirectoryServer::adminDn(),
                             m_server.adminPassword());
    }

private slots:
    void initTestCase()
    {
        // Qt Test runs this slot once before the others and runs none of them if a check here
        // fails.
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
        // Two of the users are given no cn line, yet login_data expects a cn equal to their user
        // name: it comes from userLdif. The size limit row of searchEndedByTheServer relies on
        // there being more than one user.
        QVERIFY2(m_server.add(TestDirectoryServer::userLdif(QStringLiteral("bob"), QStringLiteral("bob-secret"),
                                                            {QStringLiteral("cn: Bob Builder"),
                                                             QStringLiteral("mail: bob@corvan.test")})
                              + TestDirectoryServer::userLdif(QStringLiteral("alice"), QStringLiteral("alice-secret"))
                              + TestDirectoryServer::userLdif(QString::fromUtf8("zo\u00eb"), QStringLiteral("z"))),
                 qPrintable(m_server.errorString()));
        // Without this the TLS logins would end in SocketError, as the "unknown authority" row
        // does.
        m_server.trustCertificateAuthority();
    }

    // The directory login: the administrator's bind, an equality search
    // for the user name, and a second client binding as the entry found
    // with the password the user typed.
    void login_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<int>("userState");
        const QStringList bob{"uid=bob", "cn=Bob Builder", "mail=bob@corvan.test"};
        // The int() casts match the type of the column, which Qt Test checks for each value
        // streamed into a row.
        QTest::addRow("plain") << false << "bob" << "bob-secret" << bob << int(LdapClient::Bound);
        QTest::addRow("TLS") << true << "bob" << "bob-secret" << bob << int(LdapClient::Bound);
        // Differs from the right password only in the case of its last letter.
        QTest::addRow("wrong password") << false << "bob" << "bob-secreT" << bob << int(LdapClient::BindFailed);
        // This password is valid, but for another user: name and password have to belong together.
        QTest::addRow("wrong password over TLS")
            << true << "alice" << "bob-secret" << QStringList{"uid=alice", "cn=alice"} << int(LdapClient::BindFailed);
        QTest::addRow("UTF-8 name") << false << QString::fromUtf8("zo\u00eb") << "z"
                                    << QStringList{QString::fromUtf8("uid=zo\u00eb"), QString::fromUtf8("cn=zo\u00eb")}
                                    << int(LdapClient::Bound);
        // -1 is not a state. It tells login() to stop after the search, as there is no entry to
        // bind as.
        QTest::addRow("unknown user") << true << "nobody" << "x" << QStringList() << -1;
    }

    void login()
    {
        QFETCH(bool, ssl);
        QFETCH(QString, uid);
        QFETCH(QString, password);
        QFETCH(QStringList, attributes);
        QFETCH(int, userState);
        SlapdSession admin;
        QCOMPARE(adminLogin(admin, ssl), int(LdapClient::Bound));
        // Comparing the whole list also rules out detours, such as a second Connected or a passing
        // error.
        QCOMPARE(admin.states, (QList<int>{LdapClient::Connected, LdapClient::Bound}));
        LdapSearchResults *search = admin.client->search(slapdSearch(TestDirectoryServer::suffix(), uidEquals(uid), 8));
        QVERIFY(finished(search));
        QCOMPARE(search->result().code(), LdapResultCode::Success);
        // An unknown user is no error to the server: the search ends with Success and without
        // entries.
        if (userState < 0) {
            QCOMPARE(search->entries().size(), 0);
            return;
        }
        QCOMPARE(search->entries().size(), 1);
        const LdapEntry entry = search->entries().first();
        QCOMPARE(entry.objectName(), TestDirectoryServer::userDn(uid));
        QCOMPARE(attributesOf(entry), attributes);
        // A session of its own, so that binding as the user leaves the administrator's connection
        // as it was. The name it binds with is the DN the server returned, not one put together
        // from the user name.
        SlapdSession user;
        QCOMPARE(user.login(ssl ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"),
                            ssl ? m_server.ldapsPort() : m_server.ldapPort(), ssl, entry.objectName(), password),
                 userState);
        QCOMPARE(user.states, (QList<int>{LdapClient::Connected, userState}));
    }

    void administratorRefused()
    {
        SlapdSession admin;
        QCOMPARE(admin.login(QStringLiteral("127.0.0.1"), m_server.ldapPort(), false, TestDirectoryServer::adminDn(),
                             m_server.adminPassword() + QLatin1Char('x')),
                 int(LdapClient::BindFailed));
        // After a refused bind the client returns null instead of a search that fails later, so
        // callers have to check the pointer.
        QVERIFY(!admin.client->search(slapdSearch(TestDirectoryServer::suffix(), uidPresent(), 30)));
    }

    // The synchroniser's search: every entry with a user name, its DN,
    // attribute types and values.
    void presenceSearch()
    {
        SlapdSession admin;
        QCOMPARE(adminLogin(admin), int(LdapClient::Bound));
        LdapSearchResults *search = admin.client->search(slapdSearch(TestDirectoryServer::suffix(), uidPresent(), 30));
        QVERIFY(finished(search));
        QCOMPARE(search->result().code(), LdapResultCode::Success);
        QStringList found;
        for (const LdapEntry &entry : search->entries())
            found.append(entry.objectName() + QLatin1Char(' ') + attributesOf(entry).join(QLatin1Char(' ')));
        // LDAP promises no order of entries, so they are sorted before the comparison. The
        // attributes within a line are still compared in the order received.
        found.sort();
        QCOMPARE(found, (QStringList{
                            "uid=alice,ou=people,dc=corvan,dc=test uid=alice cn=alice",
                            "uid=bob,ou=people,dc=corvan,dc=test uid=bob cn=Bob Builder mail=bob@corvan.test",
                            QString::fromUtf8("uid=zo\u00eb,ou=people,dc=corvan,dc=test uid=zo\u00eb cn=zo\u00eb"),
                        }));
    }

    // A search the server ends with an error is done, with its code and
    // the entries it sent before.
    void searchEndedByTheServer_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("sizeLimit");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("code");
        QTest::addRow("no such base") << "ou=nowhere,dc=corvan,dc=test" << 0 << 0 << int(LdapResultCode::NoSuchObject);
        // More than one user matches below this base but only one may be returned: the server
        // sends one entry and then ends the search with SizeLimitExceeded.
        QTest::addRow("size limit") << TestDirectoryServer::peopleDn() << 1 << 1
                                    << int(LdapResultCode::SizeLimitExceeded);
    }

    void searchEndedByTheServer()
    {
        QFETCH(QString, base);
        QFETCH(int, sizeLimit);
        QFETCH(int, entries);
        QFETCH(int, code);
        SlapdSession admin;
        QCOMPARE(adminLogin(admin), int(LdapClient::Bound));
        LdapSearchResults *search = admin.client->search(slapdSearch(base, uidPresent(), 30, sizeLimit));
        // Holds for both rows because an error code from the server still ends a search as Done.
        // Failed is what a lost connection leads to, as in stoppedServer.
        QVERIFY(finished(search));
        QCOMPARE(search->entries().size(), entries);
        QCOMPARE(search->result().code().toInt(), code);
    }

    // Add, compare, modify, rename and delete one entry, each answered by
    // the server.
    void writeOperations()
    {
        SlapdSession admin;
        QCOMPARE(adminLogin(admin, true), int(LdapClient::Bound));
        LdapClient *client = admin.client;
        const QString desk = QStringLiteral("cn=desk,dc=corvan,dc=test");
        const QString counter = QStringLiteral("cn=counter,dc=corvan,dc=test");
        const QList<LdapAttribute> attributes{
            LdapAttribute(QStringLiteral("objectClass"), {"organizationalRole"}),
            LdapAttribute(QStringLiteral("cn"), {"desk"}),
            LdapAttribute(QStringLiteral("description"), {"front", QByteArray("\xc3\xa9t\xc3\xa9")}),
        };
        QCOMPARE(codeOf(client->add(desk, attributes)), int(LdapResultCode::Success));
        // The refusal of the same entry also shows that the first add took effect.
        QCOMPARE(codeOf(client->add(desk, attributes)), int(LdapResultCode::EntryAlreadyExists));
        QCOMPARE(codeOf(client->compare(desk, QStringLiteral("description"), "front")),
                 int(LdapResultCode::CompareTrue));
        QCOMPARE(codeOf(client->compare(desk, QStringLiteral("description"), "back")),
                 int(LdapResultCode::CompareFalse));
        const LdapAttribute back(QStringLiteral("description"), {"back"});
        // Replace drops all former values, so "front" and the UTF-8 one are both gone and the
        // search below finds description=back alone.
        QCOMPARE(codeOf(client->modify(desk, {LdapModifyOption(LdapModifyOption::Replace, back)})),
                 int(LdapResultCode::Success));
        // With false the old name stays as a value, which is why the search below finds
        // cn=desk|counter. The empty last argument leaves the entry under the same parent, where
        // the DN in counter expects it.
        QCOMPARE(codeOf(client->modifyDN(desk, QStringLiteral("cn=counter"), false, {})),
                 int(LdapResultCode::Success));
        // BaseObject reads this one entry, and the empty attribute list asks for all its user
        // attributes, so objectClass comes back too.
        LdapSearchResults *search = client->search(LdapSearchParameters(
            counter, LdapSearchParameters::BaseObject, LdapSearchParameters::NeverDerefAliases, 0, 8, false,
            QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("objectClass"))), {}));
        QVERIFY(finished(search));
        QCOMPARE(search->entries().size(), 1);
        QStringList found = attributesOf(search->entries().first());
        found.sort();
        QCOMPARE(found, (QStringList{"cn=desk|counter", "description=back", "objectClass=organizationalRole"}));
        // Takes the entry off the shared server again; the second delete proves that it is gone.
        QCOMPARE(codeOf(client->deleteEntry(counter)), int(LdapResultCode::Success));
        QCOMPARE(codeOf(client->deleteEntry(counter)), int(LdapResultCode::NoSuchObject));
    }

    // An entry longer than what the socket reads ahead of the client, over
    // TLS both ways.
    void largeEntry()
    {
        SlapdSession admin;
        QCOMPARE(adminLogin(admin, true), int(LdapClient::Bound));
        const QString dn = QStringLiteral("cn=archive,dc=corvan,dc=test");
        // These are 2097152 octets. A TLS record holds at most 16384 of them, so the value spans
        // at least 128 records each way and has to be put together before the message can be
        // decoded.
        const QByteArray text(2 * 1024 * 1024, 'x');
        QCOMPARE(codeOf(admin.client->add(dn, {LdapAttribute(QStringLiteral("objectClass"), {"organizationalRole"}),
                                               LdapAttribute(QStringLiteral("cn"), {"archive"}),
                                               LdapAttribute(QStringLiteral("description"), {text})})),
                 int(LdapResultCode::Success));
        LdapSearchResults *search = admin.client->search(LdapSearchParameters(
            dn, LdapSearchParameters::BaseObject, LdapSearchParameters::NeverDerefAliases, 0, 8, false,
            QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("objectClass"))),
            {QStringLiteral("description")}));
        QVERIFY(finished(search));
        QCOMPARE(search->entries().size(), 1);
        // Only description was asked for, so it has to be the sole attribute although the entry
        // has others.
        QCOMPARE(search->entries().first().attributes().size(), 1);
        QCOMPARE(search->entries().first().attributes().first().values(), QList<QByteArray>{text});
        QCOMPARE(codeOf(admin.client->deleteEntry(dn)), int(LdapResultCode::Success));
    }

    // The server's certificate must be issued by a trusted authority to the
    // name the client asked for; the handshake fails before any request.
    void unverifiedServers_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("trusted");
        QTest::addRow("unknown authority") << "localhost" << false;
        // The authority is trusted in this row, which leaves the name as the reason for the
        // refusal: the same server is accepted as localhost.
        QTest::addRow("wrong host name") << "127.0.0.1" << true;
    }

    void unverifiedServers()
    {
        QFETCH(QString, host);
        QFETCH(bool, trusted);
        // The default configuration applies to the whole process, so the present one is kept in
        // order to be put back.
        const QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        if (!trusted) {
            QSslConfiguration configuration = trusting;
            // Replaces the whole list of authorities with the system's, so the one added for the
            // test server is no longer in it.
            configuration.setCaCertificates(QSslConfiguration::systemCaCertificates());
            QSslConfiguration::setDefaultConfiguration(configuration);
        }
        // Counted before the login and only once the log is at rest, so that a late unbind from an
        // earlier test's client is not taken for an operation of this one.
        const qsizetype operations = settledOperationCount(m_server);
        LogCapture capture;
        SlapdSession admin;
        const int state = admin.login(host, m_server.ldapsPort(), true, TestDirectoryServer::adminDn(),
                                      m_server.adminPassword());
        // Has to come before the first check: a failed QCOMPARE returns from the function, and
        // later TLS logins would then run without the server's authority.
        QSslConfiguration::setDefaultConfiguration(trusting);
        QCOMPARE(state, int(LdapClient::SocketError));
        // SocketError is the only state. Connected never came up, so the handler in login() had no
        // occasion to bind.
        QCOMPARE(admin.states, QList<int>{LdapClient::SocketError});
        // One copy: begin() and end() of two copies point into two buffers.
        const QStringList lines = capture.lines();
        QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
            return line.startsWith(QStringLiteral("warning Refused SSL Errors: "));
        }));
        // Gives slapd time to log an operation if there was one; counting at once could miss it.
        QTest::qWait(100);
        QCOMPARE(operationCount(m_server), operations);
    }

    // slapd, set to allow it, grants a named bind without a password as an
    // anonymous one; the client never asks.
    void emptyPasswordIsNoLogin()
    {
        // Shows first, with another client, that the server does grant such a bind: -x selects a
        // simple bind and the empty text after -w is the password. Without this step the
        // BindFailed below could just as well be the server's answer.
        QVERIFY2(m_server.run(QStringLiteral("ldapwhoami"),
                              {QStringLiteral("-x"), QStringLiteral("-H"), m_server.ldapUrl(), QStringLiteral("-D"),
                               TestDirectoryServer::userDn(QStringLiteral("bob")), QStringLiteral("-w"), QString()}),
                 qPrintable(m_server.errorString()));
        QCOMPARE(m_server.toolOutput().trimmed(), QByteArray("anonymous"));
        // Taken after ldapwhoami has run, so that its operations are part of the count and do not
        // disturb the comparison at the end.
        const qsizetype operations = settledOperationCount(m_server);
        SlapdSession user;
        QCOMPARE(user.login(QStringLiteral("127.0.0.1"), m_server.ldapPort(), false,
                            TestDirectoryServer::userDn(QStringLiteral("bob")), QString()),
                 int(LdapClient::BindFailed));
        QTest::qWait(100);
        // An unchanged count means that the refusal came from the client itself.
        QCOMPARE(operationCount(m_server), operations);
    }

    // A server that goes away fails what is pending; a new connection to it
    // fails at once.
    void stoppedServer()
    {
        // A server of its own, because stopping m_server would take it away from the other tests.
        TestDirectoryServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        SlapdSession admin;
        QCOMPARE(admin.login(QStringLiteral("127.0.0.1"), server.ldapPort(), false, TestDirectoryServer::adminDn(),
                             server.adminPassword()),
                 int(LdapClient::Bound));
        LdapSearchResults *search = admin.client->search(slapdSearch(TestDirectoryServer::suffix(), uidPresent(), 30));
        LdapOperationResult *compare =
            admin.client->compare(TestDirectoryServer::peopleDn(), QStringLiteral("ou"), "people");
        // Both requests have been started and the test has not waited for either answer, so the
        // stop is meant to catch them pending.
        server.stop();
        QVERIFY(waitForLdap([&] { return search->state() == LdapSearchResults::Failed; }));
        QVERIFY(waitForLdap([&] { return compare->state() == LdapOperationResult::Failed; }));
        // Either state is accepted as the end of a lost connection; what matters is that the
        // client is no longer Bound.
        QVERIFY(admin.client->state() == LdapClient::SocketError || admin.client->state() == LdapClient::Disconnected);
        SlapdSession late;
        // Uses the port of the stopped server, where nothing listens any more, so the connection
        // fails before a bind can go out.
        QCOMPARE(late.login(QStringLiteral("127.0.0.1"), server.ldapPort(), false, TestDirectoryServer::adminDn(),
                            server.adminPassword()),
                 int(LdapClient::SocketError));
    }
};

// The client needs an event loop but no GUI, so a core application will do.
QTEST_GUILESS_MAIN(LdapClientSlapdTest)
#include "LdapClientSlapdTest.moc"
