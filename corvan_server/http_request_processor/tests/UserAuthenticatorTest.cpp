/*
 * Checks how the server turns an Authorization header or a session cookie into a caller, which
 * status and error text it gives on refusal, and what it writes to the log meanwhile. A fresh
 * server with its users, sessions and tokens is built before each test function and data row and
 * destroyed after it. Because the ids exist only then, the table names them by placeholders in
 * braces, which are filled in just before a request goes out. The header splitter is also called
 * directly, without a server request, and its result is compared with a regular expression.
 */
#include "HttpApiTestServer.h"

#include "LogCapture.h"
#include "TestApplication.h"
#include "UserAuthenticator.h"
#include "UserSessionExpirer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

// Who a request names, by each way in, through curl against GET status.
class UserAuthenticatorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpApiTestServer> m_server;
    // Placeholders of the table's credentials and their values in a run.
    QHash<QString, QString> m_values;

    QString fill(QString text) const
    {
        // QHash iterates in no fixed order, which does no harm here: the braces keep one key from
        // matching inside another, so {session10} is not found in {endingSession10}. Text without
        // a placeholder comes back unchanged.
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            text.replace(it.key(), it.value());
        return text;
    }

private slots:
    // Qt Test runs this before each data row, but after the _data function has filled the table.
    // The table therefore cannot hold real session ids or tokens, and no row sees sessions or
    // users left by an earlier one.
    void init()
    {
        m_server = std::make_unique<HttpApiTestServer>();
        m_server->addUser(10);
        m_server->addUser(11, UserStatus::Suspended);
        // Assigning the whole hash drops the values of the previous row, which belonged to a
        // server that is gone.
        m_values = {
            {QStringLiteral("{session10}"), m_server->addSession(10)},
            {QStringLiteral("{session11}"), m_server->addSession(11)},
            // A session whose user was deleted meanwhile.
            {QStringLiteral("{session99}"), m_server->addSession(99)},
            {QStringLiteral("{token10}"), m_server->addAccessToken(10)},
            {QStringLiteral("{token11}"), m_server->addAccessToken(11)},
            {QStringLiteral("{expiredToken12}"), QString()},
        };
        m_server->addUser(12);
        // The expiry lies one second in the past, so the token is already expired when the row's
        // request arrives.
        m_values[QStringLiteral("{expiredToken12}")] =
            m_server->addAccessToken(12, QDateTime::currentMSecsSinceEpoch() - 1000);
        // Ended as by a password change, which lets it go a moment later.
        const QString ending = m_server->addSession(10);
        // The pool is searched by the raw bytes of the id, while clients send it in hex, hence
        // fromHex. This is a second session of user 10; {session10} stays usable beside it.
        m_server->server.userSessionPool()->userSessionByUserSessionId(QByteArray::fromHex(ending.toLatin1()))->end(60000);
        m_values[QStringLiteral("{endingSession10}")] = ending;
    }
    void cleanup() { m_server.reset(); }

    void authenticate_data()
    {
        QTest::addColumn<QString>("authorization");
        QTest::addColumn<QString>("cookie");
        // By the rows below, input that cannot be read gives 400, while readable credentials that
        // are refused give 401: "Bearer abc" is 400, "Bearer 00ff" is 401.
        QTest::addColumn<int>("status");
        // The caller's id on success, else the error text.
        QTest::addColumn<QString>("outcome");

        const QString noCredentials = QStringLiteral("The Authorization HTTP-header or CorvanUserSessionId cookie expected");
        const QString hex = QStringLiteral("The Bearer must be in hex format");
        const QString wrongBearer = QStringLiteral("Wrong Bearer, please renew Web API Access Token");
        // Takes the pair as one string rather than a name and a password, so that rows can send
        // malformed pairs such as "user10" or "user10:sec:ret".
        const auto basic = [](const char *pair) {
            return QStringLiteral("Basic ") + QString::fromLatin1(QByteArray(pair).toBase64());
        };

        QTest::newRow("session") << "Bearer {session10}" << "" << 200 << "10";
        QTest::newRow("scheme in lower case") << "bearer {session10}" << "" << 200 << "10";
        QTest::newRow("scheme in upper case, blanks around") << "  BEARER   {session10}" << "" << 200 << "10";
        QTest::newRow("session of a suspended user")
            << "Bearer {session11}" << "" << 401 << "User status must be active for user user11";
        QTest::newRow("ending session") << "Bearer {endingSession10}" << "" << 401 << wrongBearer;
        QTest::newRow("session of a deleted user") << "Bearer {session99}" << "" << 401 << "User not found by userId=99.";
        QTest::newRow("access token") << "Bearer {token10}" << "" << 200 << "10";
        QTest::newRow("access token of a suspended user")
            << "Bearer {token11}" << "" << 401 << "User status must be active for user user11";
        QTest::newRow("expired access token") << "Bearer {expiredToken12}" << "" << 401 << wrongBearer;
        QTest::newRow("hex of nothing known") << "Bearer 00ff" << "" << 401 << wrongBearer;
        QTest::newRow("odd number of digits") << "Bearer abc" << "" << 400 << hex;
        QTest::newRow("not hex") << "Bearer zz" << "" << 400 << hex;
        // QByteArray::fromHex skips characters that are not hex digits, so decoding alone would
        // turn this into the valid bytes 00ff. The row requires the blank to be refused instead.
        QTest::newRow("blank inside") << "Bearer 00 ff" << "" << 400 << hex;
        QTest::newRow("scheme alone") << "Bearer" << "" << 400 << "Malformed the Authorization HTTP-header value";
        QTest::newRow("no blank after the scheme")
            << "Bearer:{session10}" << "" << 400 << "Malformed the Authorization HTTP-header value";
        QTest::newRow("other scheme") << "Digest abc" << "" << 400 << "Unsupported Authorization scheme: Digest";
        QTest::newRow("basic") << basic("user10:secret") << "" << 200 << "10";
        QTest::newRow("basic, wrong password") << basic("user10:Secret") << "" << 401 << "Invalid password";
        QTest::newRow("basic, empty password") << basic("user10:") << "" << 401 << "Invalid password";
        QTest::newRow("basic, no colon") << basic("user10") << "" << 401 << "Invalid authentication parameters";
        // A second colon is not taken as part of the password: the pair is refused before any
        // password is compared.
        QTest::newRow("basic, two colons") << basic("user10:sec:ret") << "" << 401
                                           << "Invalid authentication parameters";
        QTest::newRow("basic, unknown user") << basic("nobody:secret") << "" << 401 << "No such user \"nobody\"";
        // The user name is in quotes here, unlike in the text for a suspended user's session or
        // token; the comparison is exact, so the two must stay distinct.
        QTest::newRow("basic, suspended user")
            << basic("user11:secret") << "" << 401 << "User status must be active for user \"user11\"";
        QTest::newRow("cookie") << "" << "{session10}" << 200 << "10";
        QTest::newRow("cookie of a suspended user")
            << "" << "{session11}" << 401 << "User status must be active for user user11";
        QTest::newRow("cookie of an ending session") << "" << "{endingSession10}" << 401 << wrongBearer;
        QTest::newRow("cookie, empty value") << "" << "" << 400 << noCredentials;
        // Unlike a Bearer value that is not hex, such a cookie is answered as if no credentials
        // had come.
        QTest::newRow("cookie, not hex") << "" << "xyz{session10}" << 400 << noCredentials;
        QTest::newRow("cookie, unknown session") << "" << "00ff" << 401 << wrongBearer;
        // The cookie alone would succeed, as the "cookie" row shows, so a 401 here proves that a
        // failed header does not fall back to it.
        QTest::newRow("header wins over the cookie, also failing")
            << "Bearer 00ff" << "{session10}" << 401 << wrongBearer;
        // The null string, unlike "", makes authenticate() leave out the Cookie header altogether.
        // The other rows with "" send the cookie with an empty value.
        QTest::newRow("nothing") << "" << QString() << 400 << noCredentials;
    }

    void authenticate()
    {
        QFETCH(QString, authorization);
        QFETCH(QString, cookie);
        QFETCH(int, status);
        QFETCH(QString, outcome);

        QStringList more;
        // The test must be for null, not for empty: an empty cookie value is a case of its own in
        // the table.
        if (!cookie.isNull())
            more += QStringList{QStringLiteral("-H"), QStringLiteral("Cookie: CorvanUserSessionId=") + fill(cookie)};
        const CurlAnswer answer =
            m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/status"), fill(authorization), more);
        // Checked first, since without a completed transfer the status and the body would mean
        // nothing.
        QCOMPARE(answer.exitCode, 0);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.json().value(QLatin1String("httpStatusCode")).toInt(), status);
        if (status == 200)
            QCOMPARE(QString::number(answer.json().value(QLatin1String("userId")).toInteger()), outcome);
        else
            QCOMPARE(answer.errorText(), outcome);
    }

    // A usual header value is taken apart without the header pattern, the
    // way the pattern takes it apart; the others are left to it.
    void plainSplitAgreesWithThePattern_data()
    {
        QTest::addColumn<QString>("authorization");
        QTest::addColumn<bool>("isPlain");
        QTest::newRow("bearer") << "Bearer 0a1b2c" << true;
        // Only the first blank separates: the credentials are "dXNlcjpw YXNz = ", with the inner
        // blanks and the last one kept.
        QTest::newRow("basic with blanks inside") << "Basic dXNlcjpw YXNz = " << true;
        QTest::newRow("word characters only in the scheme") << "My_Scheme2 x" << true;
        // False does not mean that the header is invalid, only that the plain split declines it.
        // "Bearer  abc" with two blanks still matches the pattern, while "Bearer" alone does not.
        QTest::newRow("scheme alone") << "Bearer" << false;
        QTest::newRow("blank at the end") << "Bearer " << false;
        QTest::newRow("two blanks") << "Bearer  abc" << false;
        QTest::newRow("tab") << "Bearer\tabc" << false;
        QTest::newRow("leading blank") << " Bearer abc" << false;
        QTest::newRow("colon in the scheme") << "Bearer:abc def" << false;
        QTest::newRow("letter beyond ASCII in the scheme") << QStringLiteral(u"B\u00e9arer abc") << false;
        QTest::newRow("credentials start beyond ASCII") << QStringLiteral(u"Bearer \u00a0abc") << false;
        // In the pattern, $ also matches before a final line feed, so it would capture "abc"
        // without it. A plain split at the blank would keep the line feed and disagree, so it has
        // to decline.
        QTest::newRow("line feed at the end") << "Bearer abc\n" << false;
        QTest::newRow("carriage return inside") << "Bearer ab\rc" << false;
    }

    void plainSplitAgreesWithThePattern()
    {
        QFETCH(QString, authorization);
        QFETCH(bool, isPlain);
        // \w and \s cover only ASCII here, because UseUnicodePropertiesOption is not set.
        const QRegularExpression pattern(QStringLiteral("^\\s*(\\w+)\\s+([^\\r\\n]+)$"));
        QString scheme;
        QString credentials;
        QCOMPARE(http_request_processor_impl::UserAuthenticator::splitPlainAuthorization(authorization, &scheme, &credentials), isPlain);
        if (isPlain) {
            const QRegularExpressionMatch match = pattern.match(authorization);
            QVERIFY(match.hasMatch());
            QCOMPARE(scheme, match.captured(1));
            QCOMPARE(credentials, match.captured(2));
        }
    }

    // A session's request is its activity: its expiry starts again. An
    // access token touches no session.
    void sessionActivity()
    {
        UserSession *session = m_server->server.userSessionPool()->userSessionByUserSessionId(
            QByteArray::fromHex(m_values.value(QStringLiteral("{session10}")).toLatin1()));
        QVERIFY(session);
        const qint64 before = session->userSessionExpirer()->lastAccessedByClientUtcMillis();
        // The times are in milliseconds. Without the pause a request could fall into the same
        // millisecond as the first reading, and neither the unchanged nor the later time would
        // prove anything.
        QTest::qWait(20);
        QCOMPARE(m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/status"),
                                   fill(QStringLiteral("Bearer {token10}")))
                     .status,
                 200);
        // The token's request has to come before the session's, which moves the time that this
        // line expects unchanged.
        QCOMPARE(session->userSessionExpirer()->lastAccessedByClientUtcMillis(), before);
        QCOMPARE(m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/status"),
                                   fill(QStringLiteral("Bearer {session10}")))
                     .status,
                 200);
        QVERIFY(session->userSessionExpirer()->lastAccessedByClientUtcMillis() > before);
    }

    // No log line shows a session id, a token or a cookie value, even one
    // that does not parse; the unparsable cookie is named by its length.
    void credentialsStayOutOfTheLog()
    {
        const QString session = m_values.value(QStringLiteral("{session10}"));
        const QString token = m_values.value(QStringLiteral("{token10}"));
        LogCapture log;
        // The leading x makes the value unparsable while the real session id is still inside it,
        // so a log line that quoted the bad value would be caught below.
        const QStringList cookieOfBadHex{QStringLiteral("-H"), QStringLiteral("Cookie: CorvanUserSessionId=x") + session};
        QCOMPARE(m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/rooms"), QString(), cookieOfBadHex).status,
                 400);
        QCOMPARE(m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/rooms"), QStringLiteral("Bearer x") + session)
                     .status,
                 400);
        QCOMPARE(m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/rooms"), QStringLiteral("Bearer ") + token)
                     .status,
                 200);
        QCOMPARE(m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/server-health"),
                                   HttpApiTestServer::basic(QStringLiteral("user10"), QStringLiteral("secret")))
                     .status,
                 500);
        const QString lines = log.lines().join(QLatin1Char('\n'));
        // The 65 is the x plus the 64 hex digits of the session id. Finding this line also shows
        // that the capture works; with an empty log the checks below would pass without proving
        // anything.
        QVERIFY(lines.contains(QStringLiteral("critical Cannot parse userSessionIdHex: ***(65)")));
        for (const QString &secret : {session, session.toUpper(), token, QStringLiteral("secret"),
                                      QStringLiteral("dXNlcjEwOnNlY3JldA==")})
            QVERIFY2(!lines.contains(secret, Qt::CaseInsensitive), qPrintable(secret));
    }
};

CORVAN_TEST_APPLICATION_MAIN(UserAuthenticatorTest)

#include "UserAuthenticatorTest.moc"
