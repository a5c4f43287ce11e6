/*
 * Drives an LdapClient, mainly against a fake server on the loopback address, and checks the
 * octets it sends, the states it passes through, its handles and its log lines. init() gives each
 * test and each data row a fresh server and client, so message ids start at 1 again: bindClient()
 * spends id 1 and the next request takes 2, which the prepared answers rely on. A test typically
 * starts its requests, waits until the server has them, sends an answer and waits for the handle
 * to change. Where something must not happen, a short wait or a later answer marks when to look.
 */
#include "FakeDirectoryServer.h"
#include "HexBytes.h"
#include "LDAPClientImpl.h"
#include "LDAPSearchResultsImpl.h"
#include "LDAPSocket.h"
#include "LdapClient.h"
#include "LdapOperationResult.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"
#include "LdapTestWait.h"
#include "LogCapture.h"
#include "ThreadPoolBlocker.h"

#include <QDebug>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <vector>
#include <memory>

using LdapClientOperation = std::function<LdapOperationResult *(LdapClient *)>;
// Lets a std::function travel through a data column. The macro has to stand at global scope,
// before addColumn or QFETCH first use the type. QTest compares a column's type with that of the
// streamed value, so a row must stream an LdapClientOperation and not the bare lambda.
Q_DECLARE_METATYPE(LdapClientOperation)

namespace {

// Size limit 0 (none), time limit 8. requestsTakeMessageIdsInOrder() spells these parameters out
// octet by octet, so a change here changes that expected request: WholeSubtree is its 0A 01 02,
// DerefAlways its 0A 01 03, the limits its 02 01 00 and 02 01 08.
LdapSearchParameters uidSearch(const QByteArray &uid)
{
    return LdapSearchParameters(QStringLiteral("dc=x"), LdapSearchParameters::WholeSubtree,
                                LdapSearchParameters::DerefAlways, 0, 8, false,
                                QSharedPointer<LdapSearchFilter>(new LdapSearchEqualityMatchFilter("uid", uid)),
                                {QStringLiteral("uid"), QStringLiteral("cn")});
}

QStringList namesOfEntries(const QList<LdapEntry> &entries)
{
    QStringList names;
    for (const LdapEntry &entry : entries)
        names.append(entry.objectName());
    return names;
}

// How the log shows a byte array: Qt's quoted, escaped form.
QString quotedBytes(const QByteArray &bytes)
{
    QString text;
    // The temporary QDebug is gone at the end of this statement, so the text is complete when it
    // is read below. QDebug adds a space after an item, which trimmed() takes off; spaces among
    // the bytes stand inside the quotes and stay.
    QDebug(&text) << bytes;
    return text.trimmed();
}

// The lines of one severity, without the severity.
QStringList linesOf(const LogCapture &capture, const QString &severity)
{
    QStringList lines;
    for (const QString &line : capture.lines()) {
        // The space belongs to the prefix, so a severity cannot match the start of a longer word.
        // With critical, "critical Wrong args." gives "Wrong args." and a warning line is left
        // out, so an empty result says nothing about other severities.
        if (line.startsWith(severity + QLatin1Char(' ')))
            lines.append(line.mid(severity.size() + 1));
    }
    return lines;
}

// The bind of cn=a with the password pw and message id 1, framed.
const QByteArray LdapClientBindOfA = hex("30 12 02 01 01 60 0D 02 01 03 04 04 63 6E 3D 61 80 02 70 77");

} // namespace

// The client against a fake server that says what a test gives it.
class LdapClientTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeDirectoryServer> m_server;
    // Parent of the client and what deletes it. Resetting it takes the client along and, as
    // children of the client, its search handles.
    std::unique_ptr<QObject> m_owner;
    // Not owned: it dangles once m_owner is reset, until init() sets it anew.
    LdapClient *m_client = nullptr;
    QList<int> m_states;

    // The helpers return a bool because a failing QVERIFY would only leave the helper and let the
    // test run on; callers wrap them in QVERIFY. On a client that is already connected this passes
    // at once, which callsInTheWrongStateDoNothing() uses when it calls bindClient() afterwards.
    bool connectClient()
    {
        m_client->connect(QStringLiteral("127.0.0.1"), m_server->port(), false);
        // Both ends are waited for: the client can be connected before the fake server has taken
        // the connection, and a test that then sent or closed would have no peer.
        return waitForLdap([this] { return m_client->state() == LdapClient::Connected && m_server->isConnected(); });
    }

    // Connected and bound as cn=a with message id 1.
    bool bindClient()
    {
        if (!connectClient())
            return false;
        // Goes out as LdapClientBindOfA: 30 12 frames 18 octets, three for the id 02 01 01 and 15
        // for the bind, where 60 0D holds version 3, the name after 04 04 and the simple password
        // after 80 02.
        m_client->bind(QStringLiteral("cn=a"), QStringLiteral("pw"));
        if (!m_server->waitForRequests(1))
            return false;
        // The arguments are message id, operation number and result code: 1 is a bind response, 0
        // success. Elsewhere 5 is a search's done, 7 answers a modify, 9 an add, 11 a delete, 13 a
        // modify DN and 15 a compare.
        m_server->send(FakeDirectoryServer::response(1, 1, 0));
        return waitForLdap([this] { return m_client->state() == LdapClient::Bound; });
    }

private slots:
    void init()
    {
        m_server = std::make_unique<FakeDirectoryServer>();
        m_owner = std::make_unique<QObject>();
        m_client = LdapClient::create(m_owner.get());
        m_states.clear();
        connect(m_client, &LdapClient::stateChanged, this, [this] { m_states.append(m_client->state()); });
    }

    void cleanup()
    {
        // The client goes first, while its server still exists, so that it does not see a lost
        // connection during teardown. After a test that reset m_owner itself this does nothing.
        m_owner.reset();
        m_server.reset();
    }

    void requestsTakeMessageIdsInOrder()
    {
        QVERIFY(bindClient());
        LdapSearchResults *search = m_client->search(uidSearch("bob"));
        QVERIFY(search);
        QCOMPARE(search->parent(), m_client);
        QCOMPARE(search->client(), m_client);
        // The state has to change within unbind(), as the next check runs without an event loop in
        // between; only the server's view needs a wait.
        m_client->unbind();
        QCOMPARE(m_client->state(), int(LdapClient::Connected));
        QVERIFY(m_server->waitForRequests(3));
        // The search's 30 31 covers 49 octets: three for the id 02 01 02, two for 63 2C and 44 for
        // the body. In it A3 0A is the equality filter on uid and bob, and 30 09 the two attribute
        // names. The unbind, 42 00, has no body.
        QCOMPARE(m_server->requests(),
                 (QList<QByteArray>{LdapClientBindOfA,
                                    hex("30 31 02 01 02 63 2C 04 04 64 63 3D 78 0A 01 02 0A 01 03 02 01 00 02 01 08 01 "
                                        "01 00 A3 0A 04 03 75 69 64 04 03 62 6F 62 30 09 04 03 75 69 64 04 02 63 6E"),
                                    hex("30 05 02 01 03 42 00")}));
        QCOMPARE(m_states, (QList<int>{LdapClient::Connected, LdapClient::Bound, LdapClient::Connected}));
        // The unbind leaves the connection and the search as they are.
        QCOMPARE(search->state(), int(LdapSearchResults::Pending));
    }

    void callsInTheWrongStateDoNothing()
    {
        QVERIFY(connectClient());
        QVERIFY(!m_client->search(uidSearch("bob")));
        QVERIFY(!m_client->add(QStringLiteral("cn=b"), {LdapAttribute(QStringLiteral("cn"), {"b"})}));
        QVERIFY(!m_client->deleteEntry(QStringLiteral("cn=b")));
        QVERIFY(!m_client->compare(QStringLiteral("cn=b"), QStringLiteral("cn"), "b"));
        QVERIFY(!m_client->modifyDN(QStringLiteral("cn=b"), QStringLiteral("cn=c"), true, {}));
        QVERIFY(!m_client->modify(QStringLiteral("cn=b"), {}));
        m_client->unbind();
        QCOMPARE(m_client->state(), int(LdapClient::Connected));
        // Nothing went out and no message id was taken: the bind is first.
        QVERIFY(bindClient());
        QCOMPARE(m_server->requests(), QList<QByteArray>{LdapClientBindOfA});
        // Once bound, neither a second bind nor a second connect does anything. The delete after
        // them is the probe: it must be the second request the server sees, with id 2.
        m_client->bind(QStringLiteral("cn=b"), QStringLiteral("pw"));
        m_client->connect(QStringLiteral("127.0.0.1"), m_server->port(), false);
        QVERIFY(m_client->deleteEntry(QStringLiteral("cn=b")));
        QVERIFY(m_server->waitForRequests(2));
        QCOMPARE(m_server->requests().last(), hex("30 09 02 01 02 4A 04 63 6E 3D 62"));
        QCOMPARE(m_states, (QList<int>{LdapClient::Connected, LdapClient::Bound}));
    }

    void attributesWithoutValuesAreRefused_data()
    {
        QTest::addColumn<LdapClientOperation>("operation");
        // The expected text follows QDebug, which puts a space between items and quotes a QString:
        // hence the two spaces after the colon and the quotes round mail.
        QTest::addColumn<QString>("log");
        // Stands behind a good attribute in both rows, so the check has to go through the whole
        // list before a request is built or an id taken.
        const LdapAttribute empty(QStringLiteral("mail"), {});
        const LdapAttribute cn(QStringLiteral("cn"), {"b"});
        QTest::addRow("add") << LdapClientOperation([=](LdapClient *client) {
            return client->add(QStringLiteral("cn=b"), {cn, empty});
        }) << "Can't do LDAP Add operation with empty LdapAttribute values, LdapAttribute name:  \"mail\"";
        QTest::addRow("modify") << LdapClientOperation([=](LdapClient *client) {
            return client->modify(QStringLiteral("cn=b"),
                                  {LdapModifyOption(LdapModifyOption::Replace, cn),
                                   LdapModifyOption(LdapModifyOption::Delete, empty)});
        }) << "Can't do LDAP MODIFY operation with empty LdapAttribute values, LdapAttribute name:  \"mail\"";
    }

    void attributesWithoutValuesAreRefused()
    {
        QFETCH(LdapClientOperation, operation);
        QFETCH(QString, log);
        QVERIFY(bindClient());
        {
            LogCapture capture;
            QVERIFY(!operation(m_client));
            QCOMPARE(linesOf(capture, QStringLiteral("critical")), QStringList{log});
        }
        QVERIFY(m_client->deleteEntry(QStringLiteral("cn=b")));
        QVERIFY(m_server->waitForRequests(2));
        QCOMPARE(m_server->requests().last(), hex("30 09 02 01 02 4A 04 63 6E 3D 62"));
    }

    // Every bind response counts, whatever its id; a change of state is
    // told once.
    void bindResponses_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QStringList>("log");
        // Logged once per refused response, while the state changes once: two refusals in a row
        // give two of these lines and a single BindFailed.
        const QString refused =
            QStringLiteral("LDAP bind error, result:  \"m_code=InvalidCredentials (49), m_dn=, m_diagnosticMessage=\"");
        QTest::addRow("success") << QList<int>{0} << QList<int>{LdapClient::Connected, LdapClient::Bound}
                                 << QStringList();
        QTest::addRow("invalid credentials twice")
            << QList<int>{49, 49} << QList<int>{LdapClient::Connected, LdapClient::BindFailed}
            << QStringList{refused, refused};
        QTest::addRow("success, then refused")
            << QList<int>{0, 49} << QList<int>{LdapClient::Connected, LdapClient::Bound, LdapClient::BindFailed}
            << QStringList{refused};
        QTest::addRow("refused, then success")
            << QList<int>{49, 0} << QList<int>{LdapClient::Connected, LdapClient::BindFailed, LdapClient::Bound}
            << QStringList{refused};
    }

    void bindResponses()
    {
        QFETCH(QList<int>, codes);
        QFETCH(QList<int>, states);
        QFETCH(QStringList, log);
        QVERIFY(connectClient());
        LogCapture capture;
        m_client->bind(QStringLiteral("cn=a"), QStringLiteral("pw"));
        QVERIFY(m_server->waitForRequests(1));
        QByteArray responses;
        for (int code : codes)
            responses += FakeDirectoryServer::response(1, 1, code);
        // A search of another client's id closes nothing here; its done marks
        // the end of what the server said.
        m_server->send(responses + FakeDirectoryServer::response(9, 5, 0));
        QVERIFY(waitForLdap([&] { return m_states == states; }));
        // With two refusals the states already match after the first. This leaves time for the
        // second to be read and logged, and for a state change too many to show.
        QTest::qWait(20);
        QCOMPARE(m_states, states);
        QCOMPARE(linesOf(capture, QStringLiteral("debug")), log);
    }

    // A named bind with an empty password is an unauthenticated bind, which
    // a server may grant: it never leaves the client. An anonymous bind
    // (no name, no password) does.
    void emptyPasswords_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("state");
        QTest::addRow("named") << "cn=a" << QByteArray() << int(LdapClient::BindFailed);
        QTest::addRow("anonymous") << "" << hex("30 0C 02 01 01 60 07 02 01 03 04 00 80 00")
                                   << int(LdapClient::Bound);
    }

    void emptyPasswords()
    {
        QFETCH(QString, dn);
        QFETCH(QByteArray, request);
        QFETCH(int, state);
        QVERIFY(connectClient());
        m_client->bind(dn, QString());
        if (request.isEmpty()) {
            // The refusal is made within bind(), without a round trip, so the state is checked
            // before any event is handled.
            QCOMPARE(m_client->state(), state);
            QTest::qWait(50);
            QCOMPARE(m_server->received(), QByteArray());
            return;
        }
        QVERIFY(m_server->waitForRequests(1));
        QCOMPARE(m_server->requests(), QList<QByteArray>{request});
        m_server->send(FakeDirectoryServer::response(1, 1, 0));
        QVERIFY(waitForLdap([&] { return m_client->state() == state; }));
    }

    // What the server says after the search request (id 2), in reads of
    // the given pieces, and what the search holds when its done arrived.
    void searchAnswers_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("entries");
        // The code the search ends with: the server's own, or 2 (protocolError) when the client
        // ends the search over a message of it that cannot be read.
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("log");
        using Fake = FakeDirectoryServer;
        const QByteArray a = Fake::entry(2, QStringLiteral("uid=a,dc=x"), "a");
        const QByteArray b = Fake::entry(2, QStringLiteral("uid=b,dc=x"), "b");
        const QByteArray done = Fake::response(2, 5, 0);
        const QByteArray all = a + b + done;
        const QStringList both{QStringLiteral("uid=a,dc=x"), QStringLiteral("uid=b,dc=x")};
        QTest::addRow("one read") << QList<QByteArray>{all} << both << 0 << QStringList();
        // The cuts at 1, 21 and 21 + a.size() leave the first read with just the tag octet, and
        // end the second inside a and the third 21 octets into b. The client has to keep a partial
        // message between reads and go on from there.
        QTest::addRow("split inside messages")
            << QList<QByteArray>{all.left(1), all.mid(1, 20), all.mid(21, a.size()), all.mid(21 + a.size())}
            << both << 0 << QStringList();
        // Octets ahead of the 30 that starts a message are skipped, without a critical line and
        // without losing the entry behind them.
        QTest::addRow("garbage before a message")
            << QList<QByteArray>{hex("01 02 03") + a, b + done} << both << 0 << QStringList();
        const QByteArray reference = Fake::reference(2, QStringLiteral("ldap://other/dc=x"));
        // The search goes on past a reference. mid(5) takes off 30, its length octet and the id 02
        // 01 02, so the log shows the operation from its tag on. That holds while the reference is
        // short enough for a one-octet length.
        QTest::addRow("reference between entries")
            << QList<QByteArray>{a + reference + b + done} << both << 0
            << QStringList{QStringLiteral("Unhandled LDAPMessage:  ") + quotedBytes(reference.mid(5))};
        // The controls follow the operation inside the message: A0 09 holds one control of seven
        // octets, with the type 1.2.3 and nothing more. The result must be read all the same.
        QTest::addRow("done carrying controls")
            << QList<QByteArray>{a + b + Fake::response(2, 5, 0, hex("A0 09 30 07 04 05 31 2E 32 2E 33"))} << both
            << 0 << QStringList();
        QTest::addRow("three-octet lengths")
            << QList<QByteArray>{Fake::entry(2, QStringLiteral("uid=a,dc=x"), "a", true)
                                 + Fake::entry(2, QStringLiteral("uid=b,dc=x"), "b", true) + done}
            << both << 0 << QStringList();
        // Longer than what the socket reads ahead of the client.
        QTest::addRow("entry of several reads")
            << QList<QByteArray>{Fake::entry(2, QStringLiteral("uid=a,dc=x"), QByteArray(3 * 1024 * 1024, 'a')) + b
                                 + done}
            << both << 0 << QStringList();
        QTest::addRow("another search's messages")
            << QList<QByteArray>{Fake::entry(7, QStringLiteral("uid=c,dc=x"), "c") + a, Fake::response(7, 5, 0),
                                 b + done}
            << both << 0 << QStringList();
        // A frame with the id 2 and no operation. Its length is right, so the client can step over
        // it and read on. It does not end the search, although the id is the search's own, in
        // contrast to the entries below that are marked as entries but cannot be read.
        QTest::addRow("undecodable message skipped")
            << QList<QByteArray>{a + hex("30 03 02 01 02") + b + done} << both << 0 << QStringList();
        // An entry with an integer where its list of attributes belongs. Under the search's own id
        // it ends the search with 2, and b behind it is no longer taken; under id 7, further down,
        // it leaves the search alone.
        Asn1ArgList unreadable;
        unreadable.appendOctetString(QStringLiteral("uid=u,dc=x"));
        unreadable.appendInteger(1);
        QTest::addRow("an entry that cannot be read ends the search")
            << QList<QByteArray>{a + Fake::message(2, 4, unreadable) + b + done}
            << QStringList{QStringLiteral("uid=a,dc=x")} << 2 << QStringList();
        Asn1ArgList unreadableLarge;
        unreadableLarge.appendOctetString(QString(3 * 1024 * 1024, QLatin1Char('u')));
        unreadableLarge.appendInteger(1);
        QTest::addRow("a large entry that cannot be read ends the search")
            << QList<QByteArray>{a + Fake::message(2, 4, unreadableLarge) + b + done}
            << QStringList{QStringLiteral("uid=a,dc=x")} << 2 << QStringList();
        // Its list of attributes says 16 bytes and holds 3.
        const QByteArray overrun =
            hex("30 16 02 01 02 64 11 04 0A") + QByteArray("uid=u,dc=x") + hex("30 10 04 01 61");
        // The outer lengths agree, 64 11 with 12 + 5 octets and 30 16 with 3 + 19, so the message
        // is cut from the stream as usual. Just the inner 30 10 reaches past the end, which shows
        // only when the entry itself is read.
        QTest::addRow("an entry whose inner length overruns it ends the search")
            << QList<QByteArray>{a + overrun + b + done} << QStringList{QStringLiteral("uid=a,dc=x")} << 2
            << QStringList();
        QTest::addRow("another search's entry that cannot be read")
            << QList<QByteArray>{a + Fake::message(7, 4, unreadable) + b + done} << both << 0 << QStringList();
        // LDAP sends the result code as an enumerated value; here it is an integer. The done is
        // the last message of a search, so if it were merely skipped the handle would stay
        // pending.
        Asn1ArgList codeAsInteger;
        codeAsInteger.appendInteger(0);
        codeAsInteger.appendOctetString(QString());
        codeAsInteger.appendOctetString(QString());
        QTest::addRow("a done that cannot be read ends the search")
            << QList<QByteArray>{a + Fake::message(2, 5, codeAsInteger)} << QStringList{QStringLiteral("uid=a,dc=x")}
            << 2 << QStringList{QStringLiteral("Wrong args.")};
        QTest::addRow("done with an error keeps its code")
            << QList<QByteArray>{a + Fake::response(2, 5, 4)} << QStringList{QStringLiteral("uid=a,dc=x")} << 4
            << QStringList();
        QTest::addRow("done before any entry") << QList<QByteArray>{Fake::response(2, 5, 32)} << QStringList() << 32
                                               << QStringList();
    }

    void searchAnswers()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, entries);
        QFETCH(int, code);
        QFETCH(QStringList, log);
        QVERIFY(bindClient());
        LdapSearchResults *search = m_client->search(uidSearch("a"));
        QVERIFY(search);
        QSignalSpy changes(search, &LdapSearchResults::stateChanged);
        QVERIFY(m_server->waitForRequests(2));
        LogCapture capture;
        for (const QByteArray &read : reads) {
            m_server->send(read);
            // Gives the client time to take each piece as a read of its own. Without the pause the
            // pieces could arrive joined, and the split rows would test the same as "one read".
            QTest::qWait(10);
        }
        QVERIFY(waitForLdap([&] { return search->state() == LdapSearchResults::Done; }));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(namesOfEntries(search->entries()), entries);
        QCOMPARE(search->result().code().toInt(), code);
        QCOMPARE(linesOf(capture, QStringLiteral("critical")), log);
        for (const LdapEntry &entry : search->entries()) {
            QCOMPARE(entry.attributes().size(), 1);
            QCOMPARE(entry.attributes()[0].type(), QStringLiteral("uid"));
        }
    }

    // A message longer than what is decoded on the main thread is decoded
    // on the thread pool: while the pool is busy it has not arrived, and the
    // messages behind it wait for it; then all arrive whole, in order.
    void largeMessagesAreDecodedElsewhereInOrder_data()
    {
        QTest::addColumn<QList<int>>("uidSizes");
        constexpr int Large = int(ldap_impl::LDAPClientImpl::MaxMessageDecodedInPlace) + 1;
        QTest::addRow("small, large, small") << QList<int>{1, Large, 1};
        // Nothing small comes first, so no entry may arrive while the pool is busy. The middle one
        // is twice as long as the last, which must not overtake it.
        QTest::addRow("large ones in a row") << QList<int>{Large, 2 * Large, Large};
        QTest::addRow("small, a message of several reads, small") << QList<int>{1, 5 * 1024 * 1024, 1};
        // The counter-check: with the pool busy all three entries must still arrive, which shows
        // that short messages do not need it.
        QTest::addRow("small only") << QList<int>{1, 1000, 1};
    }

    void largeMessagesAreDecodedElsewhereInOrder()
    {
        QFETCH(QList<int>, uidSizes);
        QVERIFY(bindClient());
        LdapSearchResults *search = m_client->search(uidSearch("a"));
        QVERIFY(search);
        QVERIFY(m_server->waitForRequests(2));
        QByteArray answer;
        QStringList names;
        QStringList namesBeforeLarge;
        bool isLargeSent = false;
        for (int i = 0; i < uidSizes.size(); ++i) {
            const QString name = QStringLiteral("uid=e%1,dc=x").arg(i);
            // Each value is filled with its own letter, a for entry 0, b for entry 1, c for entry
            // 2, so the last check also finds a value that ended up in another entry.
            answer += FakeDirectoryServer::entry(2, name, QByteArray(uidSizes[i], char('a' + i)));
            names.append(name);
            // Stays true once a large entry has come, so that small ones behind it count as held
            // back too. For 1, Large, 1 only uid=e0,dc=x may arrive early.
            isLargeSent = isLargeSent || uidSizes[i] > ldap_impl::LDAPClientImpl::MaxMessageDecodedInPlace;
            if (!isLargeSent)
                namesBeforeLarge.append(name);
        }
        // Has to occupy the pool before the answer goes out, or the large message could be decoded
        // at once and hold nothing back.
        ThreadPoolBlocker blocker;
        m_server->send(answer + FakeDirectoryServer::response(2, 5, 0));
        QVERIFY(waitForLdap([&] { return search->entries().size() == namesBeforeLarge.size(); }));
        if (isLargeSent) {
            // Time for the rest to be read, were it not held back.
            QTest::qWait(300);
            QCOMPARE(namesOfEntries(search->entries()), namesBeforeLarge);
            // The done is small but stands behind the large entry; taken early, it would end the
            // search with entries missing.
            QCOMPARE(search->state(), int(LdapSearchResults::Pending));
        }
        blocker.release();
        QVERIFY(waitForLdap([&] { return search->state() == LdapSearchResults::Done; }));
        QCOMPARE(namesOfEntries(search->entries()), names);
        for (int i = 0; i < uidSizes.size(); ++i)
            QVERIFY(search->entries()[i].attributes()[0].values()
                    == QList<QByteArray>{QByteArray(uidSizes[i], char('a' + i))});
    }

    // The client goes, or loses its connection, while a message is decoded
    // elsewhere: the message reaches nobody.
    void clientGoesWhileAMessageIsDecodedElsewhere_data()
    {
        QTest::addColumn<bool>("isDeleted");
        QTest::addRow("client deleted") << true;
        QTest::addRow("connection closed by the server") << false;
    }

    void clientGoesWhileAMessageIsDecodedElsewhere()
    {
        QFETCH(bool, isDeleted);
        QVERIFY(bindClient());
        LdapSearchResults *search = m_client->search(uidSearch("a"));
        QVERIFY(search);
        QSignalSpy changes(search, &LdapSearchResults::stateChanged);
        QVERIFY(m_server->waitForRequests(2));
        // Keeps the decoding from running until the client or its connection is gone. The 300 ms
        // after the send let the client read the message and hand it over.
        ThreadPoolBlocker blocker;
        m_server->send(FakeDirectoryServer::entry(2, QStringLiteral("uid=a,dc=x"), QByteArray(1024 * 1024, 'a'))
                       + FakeDirectoryServer::response(2, 5, 0));
        QTest::qWait(300);
        if (isDeleted) {
            // Deletes the search together with the client: from here on neither search nor
            // m_client may be touched, which is why the last checks depend on isDeleted.
            m_owner.reset();
        } else {
            m_server->close();
            QVERIFY(waitForLdap([&] { return search->state() == LdapSearchResults::Failed; }));
        }
        blocker.release();
        // The decoding still has to run to its end, whether the client exists or not. The wait
        // after it runs the event loop, so that a result posted back to this thread is delivered
        // within this test and not during a later one.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(20000));
        QTest::qWait(50);
        if (!isDeleted) {
            // The one change is the one to Failed; a late done would add another, and a late entry
            // would fill the list.
            QCOMPARE(changes.size(), 1);
            QCOMPARE(search->entries().size(), 0);
        }
    }

    // A server need not keep to the size limit a search asked for, nor to
    // any: the client holds at most that many entries, and within its own
    // bounds of entries and bytes, and ends the search at the first entry
    // past one. What the server says after is dropped.
    void searchBounds_data()
    {
        QTest::addColumn<int>("sizeLimit");
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("emptyValues");
        QTest::addColumn<int>("kept");
        // 0 is the server's own success. The client sets 4 (sizeLimitExceeded) when it stops at
        // the number of entries and 11 (adminLimitExceeded) when it stops at their bytes.
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("log");
        // Each entry "uid=eN,dc=x" with uid eN: 11 + 3 + 2 bytes, and the
        // keeping of one entry, attribute and value.
        const qint64 entryBytes = ldap_impl::LDAPSearchResultsImpl::heldBytes(
            LdapEntry(QStringLiteral("uid=e1,dc=x"), {LdapAttribute(QStringLiteral("uid"), {"e1"})}));
        const QString overLimit =
            QStringLiteral("LDAP search ended by the client: the server sent more than %1 entries, the rest is dropped");
        const QString overBytes =
            QStringLiteral("LDAP search ended by the client: its entries take more than %1 bytes, the rest is dropped");
        QTest::addRow("size limit kept by the server") << 2 << 1000 << qint64(1000) << 2 << 0 << 2 << 0 << QStringList();
        // The smaller of size limit and maxEntries holds: 2 and 1000 keep two entries and the
        // third ends the search, while 9 and 3 further down keep three. The 1000 bytes must leave
        // room for three entries, or those rows would end with 11 and not 4.
        QTest::addRow("size limit passed") << 2 << 1000 << qint64(1000) << 5 << 0 << 2 << 4
                                           << QStringList{overLimit.arg(2)};
        QTest::addRow("no size limit: the client's bound") << 0 << 3 << qint64(1000) << 4 << 0 << 3 << 4
                                                           << QStringList{overLimit.arg(3)};
        QTest::addRow("size limit above the client's bound") << 9 << 3 << qint64(1000) << 4 << 0 << 3 << 4
                                                             << QStringList{overLimit.arg(3)};
        QTest::addRow("bytes up to the bound") << 0 << 1000 << 3 * entryBytes << 3 << 0 << 3 << 0 << QStringList();
        // One byte less than three entries take: two are kept, and the third would bring the sum
        // to 3 * entryBytes, so it ends the search. In the row above the sum meets the bound
        // exactly, which is allowed.
        QTest::addRow("bytes past the bound") << 0 << 1000 << 3 * entryBytes - 1 << 4 << 0 << 2 << 11
                                              << QStringList{overBytes.arg(3 * entryBytes - 1)};
        // Two octets each on the wire, but each one kept as a value: tens
        // of thousands of them are no less to hold than their bytes.
        QTest::addRow("empty values count") << 0 << 1000 << qint64(100000) << 3 << 10000 << 0 << 11
                                            << QStringList{overBytes.arg(100000)};
    }

    void searchBounds()
    {
        QFETCH(int, sizeLimit);
        QFETCH(int, maxEntries);
        QFETCH(qint64, maxBytes);
        QFETCH(int, sent);
        QFETCH(int, emptyValues);
        QFETCH(int, kept);
        QFETCH(int, code);
        QFETCH(QStringList, log);
        // The bounds are set through the implementation class, so the cast relies on create()
        // returning an LDAPClientImpl. They are set before the search starts.
        static_cast<ldap_impl::LDAPClientImpl *>(m_client)->setSearchBounds(maxEntries, maxBytes);
        QVERIFY(bindClient());
        LdapSearchResults *search = m_client->search(LdapSearchParameters(
            QStringLiteral("dc=x"), LdapSearchParameters::WholeSubtree, LdapSearchParameters::DerefAlways, sizeLimit,
            8, false, QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(QStringLiteral("uid"))), {}));
        QVERIFY(search);
        QSignalSpy changes(search, &LdapSearchResults::stateChanged);
        QVERIFY(m_server->waitForRequests(2));
        LogCapture capture;
        QByteArray answer;
        QStringList names;
        for (int n = 1; n <= sent; ++n) {
            const QString name = QStringLiteral("uid=e%1,dc=x").arg(n);
            QList<QByteArray> uids{"e" + QByteArray::number(n)};
            // Appends empty byte arrays. With 10000 of them an entry has 10001 values: about 20000
            // octets on the wire for the empty ones, yet counted past the bound of 100000 bytes,
            // so not even the first entry is kept. With 0 just the uid remains.
            uids.resize(1 + emptyValues);
            answer += FakeDirectoryServer::entry(2, name, uids);
            if (n <= kept)
                names.append(name);
        }
        m_server->send(answer + FakeDirectoryServer::response(2, 5, 0));
        QVERIFY(waitForLdap([&] { return search->state() == LdapSearchResults::Done; }));
        // The server's own done, after the client ended the search, changes
        // nothing; another request's answer shows that it has been read.
        LdapOperationResult *compare = m_client->compare(QStringLiteral("cn=b"), QStringLiteral("cn"), "b");
        // The compare is the third request, with id 3, because ending the search on the client's
        // side takes no message id of its own. The connection stays bound and usable.
        QVERIFY(m_server->waitForRequests(3));
        m_server->send(FakeDirectoryServer::response(3, 15, 6));
        QVERIFY(waitForLdap([&] { return compare->state() == LdapOperationResult::Done; }));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(namesOfEntries(search->entries()), names);
        QCOMPARE(search->result().code().toInt(), code);
        QCOMPARE(linesOf(capture, QStringLiteral("warning")), log);
    }

    // The server's texts in the log line of a refused bind are cut, as long
    // as its message may be.
    void longBindErrorLoggedShort()
    {
        QVERIFY(connectClient());
        LogCapture capture;
        m_client->bind(QStringLiteral("cn=a"), QStringLiteral("pw"));
        QVERIFY(m_server->waitForRequests(1));
        // This is the 4194304 of the expected line. It stays below the 16777216 octets a message
        // may have, so the response is read as a refused bind and does not close the connection.
        const QString diagnostic(4 * 1024 * 1024, QLatin1Char('x'));
        m_server->send(FakeDirectoryServer::message(1, 1, FakeDirectoryServer::result(49, diagnostic)));
        QVERIFY(waitForLdap([&] { return m_client->state() == LdapClient::BindFailed; }));
        QCOMPARE(linesOf(capture, QStringLiteral("debug")),
                 QStringList{"LDAP bind error, result:  \"m_code=InvalidCredentials (49), m_dn=, m_diagnosticMessage="
                             + diagnostic.left(LdapResult::ShownUnits) + "...(4194304 units)\""});
    }

    // A stream whose next message can never be cut ends the connection.
    void unreadableStreams_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("log");
        // The length octet 80 announces a long form with zero length octets, hence the 0 in the
        // log. With no length given, the client cannot tell where the message ends.
        QTest::addRow("indefinite length") << hex("30 80 02 01 02 65 07 0A 01 00 04 00 04 00 00 00")
                                           << "Unsupported Length octets number:  0";
        // 84 announces four length octets, and 7F 00 00 00 is 2130706432; with the six octets of
        // tag and length that makes the 2130706438 of the log. The header alone is enough to
        // refuse it: the body never comes.
        QTest::addRow("past the limit") << hex("30 84 7F 00 00 00 02 01 02")
                                        << "LDAP message of 2130706438 octets exceeds the limit of 16777216";
    }

    void unreadableStreams()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, log);
        QVERIFY(bindClient());
        LdapSearchResults *search = m_client->search(uidSearch("a"));
        QVERIFY(m_server->waitForRequests(2));
        LogCapture capture;
        m_server->send(FakeDirectoryServer::entry(2, QStringLiteral("uid=a,dc=x"), "a") + bytes);
        QVERIFY(waitForLdap([&] { return m_client->state() == LdapClient::SocketError; }));
        QVERIFY(waitForLdap([&] { return !m_server->isConnected(); }));
        QCOMPARE(search->state(), int(LdapSearchResults::Failed));
        QCOMPARE(namesOfEntries(search->entries()), QStringList{QStringLiteral("uid=a,dc=x")});
        const QStringList critical = linesOf(capture, QStringLiteral("critical"));
        QCOMPARE(critical.size(), 2);
        QCOMPARE(critical[0], log);
        QVERIFY2(critical[1].startsWith(QStringLiteral("Closing the LDAP connection")), qPrintable(critical[1]));
    }

    // Pending handles fail once when the client loses its connection or
    // its bind; finished ones keep what they have.
    void handlesFail_data()
    {
        QTest::addColumn<bool>("serverCloses");
        // The states the client may be in once its handles have failed. After a close by the
        // server either SocketError or Disconnected will do, as the test does not fix the moment
        // at which it looks.
        QTest::addColumn<QList<int>>("clientStates");
        QTest::addRow("connection closed by the server") << true
                                                         << QList<int>{LdapClient::SocketError, LdapClient::Disconnected};
        QTest::addRow("bind lost") << false << QList<int>{LdapClient::BindFailed};
    }

    void handlesFail()
    {
        QFETCH(bool, serverCloses);
        QFETCH(QList<int>, clientStates);
        QVERIFY(bindClient());
        // The ids after the bind are 2 for this search, 3 for the compare and 4 for the search
        // that finishes. The bind response sent later has id 5, which no request took.
        LdapSearchResults *pending = m_client->search(uidSearch("a"));
        LdapOperationResult *operation = m_client->compare(QStringLiteral("cn=a"), QStringLiteral("cn"), "a");
        LdapSearchResults *finished = m_client->search(uidSearch("b"));
        QSignalSpy pendingChanges(pending, &LdapSearchResults::stateChanged);
        QSignalSpy operationChanges(operation, &LdapOperationResult::stateChanged);
        QSignalSpy finishedChanges(finished, &LdapSearchResults::stateChanged);
        QVERIFY(m_server->waitForRequests(4));
        m_server->send(FakeDirectoryServer::response(4, 5, 0));
        QVERIFY(waitForLdap([&] { return finished->state() == LdapSearchResults::Done; }));
        if (serverCloses)
            m_server->close();
        else
            m_server->send(FakeDirectoryServer::response(5, 1, 49));
        QVERIFY(waitForLdap([&] { return pending->state() == LdapSearchResults::Failed; }));
        QVERIFY(waitForLdap([&] { return operation->state() == LdapOperationResult::Failed; }));
        QVERIFY(clientStates.contains(m_client->state()));
        // Time for a second failure to be told, as could happen if a closing socket reported both
        // an error and a disconnect.
        QTest::qWait(20);
        QCOMPARE(pendingChanges.size(), 1);
        QCOMPARE(operationChanges.size(), 1);
        QCOMPARE(finishedChanges.size(), 1);
        QCOMPARE(finished->state(), int(LdapSearchResults::Done));
        // A failed handle has no result, which tells it from an operation the server refused: that
        // one is Done and carries the code.
        QVERIFY(operation->result().isNull());
    }

    // The message id alone decides which handle a response finishes.
    void operationResponses_data()
    {
        QTest::addColumn<LdapClientOperation>("operation");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<int>("state");
        // 80 (other) is what a handle that is still pending, and so has no result, gives as its
        // code.
        QTest::addColumn<int>("code");
        using Fake = FakeDirectoryServer;
        const LdapClientOperation compare = [](LdapClient *client) {
            return client->compare(QStringLiteral("uid=a,dc=x"), QStringLiteral("uid"), "a");
        };
        QTest::addRow("add refused") << LdapClientOperation([](LdapClient *client) {
            return client->add(QStringLiteral("uid=a,dc=x"), {LdapAttribute(QStringLiteral("uid"), {"a"})});
        }) << Fake::response(2, 9, 68) << int(LdapOperationResult::Done) << 68;
        QTest::addRow("delete") << LdapClientOperation([](LdapClient *client) {
            return client->deleteEntry(QStringLiteral("uid=a,dc=x"));
        }) << Fake::response(2, 11, 0) << int(LdapOperationResult::Done) << 0;
        QTest::addRow("modify") << LdapClientOperation([](LdapClient *client) {
            return client->modify(QStringLiteral("uid=a,dc=x"),
                                  {LdapModifyOption(LdapModifyOption::Add, LdapAttribute(QStringLiteral("cn"), {"a"}))});
        }) << Fake::response(2, 7, 0) << int(LdapOperationResult::Done) << 0;
        QTest::addRow("modify DN") << LdapClientOperation([](LdapClient *client) {
            return client->modifyDN(QStringLiteral("uid=a,dc=x"), QStringLiteral("uid=b"), true, {});
        }) << Fake::response(2, 13, 0) << int(LdapOperationResult::Done) << 0;
        QTest::addRow("compare true") << compare << Fake::response(2, 15, 6) << int(LdapOperationResult::Done) << 6;
        QTest::addRow("compare answered as a modify")
            << compare << Fake::response(2, 7, 5) << int(LdapOperationResult::Done) << 5;
        QTest::addRow("another id") << compare << Fake::response(3, 15, 6) << int(LdapOperationResult::Pending)
                                    << 80;
        QTest::addRow("a search done of its id")
            << compare << Fake::response(2, 5, 0) << int(LdapOperationResult::Pending) << 80;
        // An operation stays pending when its result cannot be decoded, unlike a search, which an
        // unreadable done ends with 2.
        QTest::addRow("result that does not decode")
            << compare << Fake::response(2, 15, 4096) << int(LdapOperationResult::Pending) << 80;
    }

    void operationResponses()
    {
        QFETCH(LdapClientOperation, operation);
        QFETCH(QByteArray, response);
        QFETCH(int, state);
        QFETCH(int, code);
        QVERIFY(bindClient());
        LdapOperationResult *handle = operation(m_client);
        QVERIFY(handle);
        QCOMPARE(handle->client(), m_client);
        LdapSearchResults *marker = m_client->search(uidSearch("a"));
        QVERIFY(m_server->waitForRequests(3));
        QSignalSpy changes(handle, &LdapOperationResult::stateChanged);
        // The marker's done comes after the response, so the response was
        // read when it is done.
        m_server->send(response + FakeDirectoryServer::response(3, 5, 0));
        QVERIFY(waitForLdap([&] { return marker->state() == LdapSearchResults::Done; }));
        QCOMPARE(handle->state(), state);
        QCOMPARE(changes.size(), state == LdapOperationResult::Done ? 1 : 0);
        QCOMPARE(handle->result().code().toInt(), code);
    }

    void portWarnings_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<QStringList>("warnings");
        QTest::addRow("389 with TLS") << 389 << true
                                      << QStringList{"You set LDAP port 389 AND using SSL, double check that you NEED "
                                                     "SSL for this port."};
        QTest::addRow("636 without TLS") << 636 << false
                                         << QStringList{"You set LDAP port 636 AND NOT using SSL, double check that "
                                                        "you DON'T NEED SSL for this port."};
        QTest::addRow("636 with TLS") << 636 << true << QStringList();
    }

    void portWarnings()
    {
        QFETCH(int, port);
        QFETCH(bool, ssl);
        QFETCH(QStringList, warnings);
        LogCapture capture;
        // The warnings are logged within connect(), so there is nothing to wait for, and it does
        // not matter whether anything listens on the port.
        m_client->connect(QStringLiteral("127.0.0.1"), quint16(port), ssl);
        QCOMPARE(linesOf(capture, QStringLiteral("warning")), warnings);
    }

    // A server whose queue of connections is full drops the handshake:
    // the connect timer ends the attempt.
    void connectTimeout()
    {
        QTcpServer full;
        full.setListenBacklogSize(0);
        QVERIFY(full.listen(QHostAddress::LocalHost));
        // Connections now stay in the system's queue, which the three sockets below fill. They are
        // kept until the end of the test, so that no place in the queue becomes free for the
        // client.
        full.pauseAccepting();
        std::vector<std::unique_ptr<QTcpSocket>> waiting;
        for (int i = 0; i < 3; ++i) {
            waiting.push_back(std::make_unique<QTcpSocket>());
            waiting.back()->connectToHost(QHostAddress::LocalHost, full.serverPort());
        }
        QTest::qWait(100);
        LogCapture capture;
        m_client->connect(QStringLiteral("127.0.0.1"), full.serverPort(), false);
        // connect() returns while the handshake is still open, so the limit of 200 ms can be set
        // on the socket of that attempt.
        static_cast<ldap_impl::LDAPClientImpl *>(m_client)->socket()->setConnectTimeout(200);
        QVERIFY(waitForLdap([this] { return m_client->state() == LdapClient::SocketError; }));
        QCOMPARE(linesOf(capture, QStringLiteral("critical")),
                 QStringList{QStringLiteral("Error  \"The socket operation timed out.\" , connection:  \"127.0.0.1:%1\"")
                                 .arg(full.serverPort())});
    }

    void unknownHost()
    {
        // The top-level name invalid is reserved and does not resolve. The single state expected
        // means that a failed lookup is told as SocketError, once, with no Connected before it.
        m_client->connect(QStringLiteral("nothing.invalid"), 389, false);
        QVERIFY(waitForLdap([this] { return m_client->state() == LdapClient::SocketError; }));
        QCOMPARE(m_states, QList<int>{LdapClient::SocketError});
    }
};

// Runs the tests under a QCoreApplication, as sockets and waits need an event loop but no display.
// The moc output is included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(LdapClientTest)
#include "LdapClientTest.moc"
