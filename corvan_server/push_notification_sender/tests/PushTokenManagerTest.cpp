/*
 * Runs a PushTokenManager against a fake push service on a clock moved by hand, and checks the
 * tokens it holds, the requests it makes and the lines it logs. init() ties the GreenTimer clock
 * to m_now and builds a fresh fixture; a test then starts the manager on a service address and
 * waits for the first reply or log line. nextMinute() moves m_now on and lets the event loop run,
 * which brings about the next refresh. The manager is given the fixture's engine, so it has to be
 * destroyed before the fixture.
 */
#include "GreenTimer.h"
#include "LogCapture.h"
#include "PermissionsFixture.h"
#include "PushServiceFake.h"
#include "PushTokenManager.h"

#include <QTest>

using push_notification_sender_impl::PushTokenManager;

namespace {

// Tokens as text: "apns=<token>@<seconds from the test's start> fcm=...",
// a null token as "-".
QString tokenManagerText(const PushTokens &tokens, qint64 startMillis)
{
    // The expiry is made relative to the start: with a start of 1700000000000 ms, a token a1
    // expiring at 1700003600 seconds reads as a1@3600. An expiry before the start comes out
    // negative.
    const auto token = [startMillis](const PushToken &t) {
        return t.isNull() ? QStringLiteral("-")
                          : QString::fromUtf8(t.accessToken()) + QLatin1Char('@') +
                                QString::number(t.expirationTime().toSecsSinceEpoch() - startMillis / 1000);
    };
    return QStringLiteral("apns=%1 fcm=%2").arg(token(tokens.apns()), token(tokens.fcm()));
}

const QString TokenManagerSuccess = QStringLiteral(
    "debug Push tokens received successfully. Push notifications will work on Android and iOS devices.");

} // namespace

class PushTokenManagerTest : public QObject
{
    Q_OBJECT

    const qint64 m_start = 1'700'000'000'000;
    qint64 m_now = m_start;
    PushFakeCertificate m_certificate;
    std::unique_ptr<PermissionsFixture> m_fixture;
    std::unique_ptr<PushTokenManager> m_manager;

    // A reply handing out both tokens, expiring the given seconds after the
    // test's start.
    QByteArray tokensReply(const QString &apns, qint64 apnsSeconds, const QString &fcm, qint64 fcmSeconds) const
    {
        // Expiry times go out as whole seconds since the epoch: m_start / 1000 is 1700000000, so
        // an apnsSeconds of 300 is sent as 1700000300. Each arg() call fills the lowest marker
        // left, so their order has to follow %1 to %4.
        return QStringLiteral(R"({"tokens":{"apns":{"access_token":"%1","expiration_time":%2},)"
                              R"("fcm":{"access_token":"%3","expiration_time":%4}}})")
            .arg(apns)
            .arg(m_start / 1000 + apnsSeconds)
            .arg(fcm)
            .arg(m_start / 1000 + fcmSeconds)
            .toUtf8();
    }

    QString tokens() const { return tokenManagerText(m_manager->tokens(), m_start); }

    void startManager(const QString &url)
    {
        m_manager = std::make_unique<PushTokenManager>(m_fixture->engine, QUrl(url), nullptr);
    }

    // Lets a minute pass on the test clock and the refresh timer see it.
    void nextMinute()
    {
        // The clock jumps first, then 200 ms of real time let the event loop run the timer. A
        // request this sets off may still be under way on return, so callers that expect one wait
        // for it with QTRY_COMPARE.
        m_now += PushTokenManager::RefreshInterval;
        QTest::qWait(200);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!m_certificate.certificate.isNull());
        m_certificate.trust();
    }

    void init()
    {
        m_now = m_start;
        GreenTimer::setThreadClock([this] { return m_now; });
        m_fixture = std::make_unique<PermissionsFixture>();
    }

    void cleanup()
    {
        // The manager goes before the engine it was given. The clock lambda captures this and is
        // taken away last, when the test's objects no longer need the time.
        m_manager.reset();
        m_fixture.reset();
        GreenTimer::setThreadClock({});
    }

    // The last manager's network thread ends, its OpenSSL state freed,
    // before the leak check at exit looks.
    void cleanupTestCase() { QTest::qWait(100); }

    void firstRequest()
    {
        PushServiceFake service(QStringLiteral("http1"), {{200, tokensReply("a1", 3600, "f1", 7200)}}, m_certificate);
        QVERIFY(service.isListening());
        LogCapture log;
        startManager(service.url());
        QTRY_COMPARE(tokens(), QStringLiteral("apns=a1@3600 fcm=f1@7200"));
        QCOMPARE(m_manager->apnsAccessToken(), QByteArray("a1"));
        QCOMPARE(m_manager->fcmAccessToken(), QByteArray("f1"));
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests().first().method, QStringLiteral("GET"));
        QCOMPARE(service.requests().first().path,
                 QStringLiteral("/pushtoken/api/v1/push_tokens?corvan-version=2.6.5.26032613"));
        QCOMPARE(log.lines(), QStringList{TokenManagerSuccess});
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("tokens");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("new tokens") << 200 << tokensReply("a2", 3600, "f2", 3600) << "apns=a2@3600 fcm=f2@3600"
                                    << QStringList{TokenManagerSuccess};
        // An apns object without fields gives a null token and is no error. The fcm expiry is one
        // second after the epoch, so it reads as 1 - 1700000000 = -1699999999; a token long
        // expired is still taken over.
        QTest::newRow("empty apns object")
            << 200 << QByteArray(R"({"tokens":{"apns":{},"fcm":{"access_token":"f2","expiration_time":1}}})")
            << "apns=- fcm=f2@-1699999999" << QStringList{TokenManagerSuccess};
        QTest::newRow("only a server error")
            << 200 << QByteArray(R"({"server_error":{"code":2,"details":"licence expired"}})") << "apns=- fcm=-"
            << QStringList{"warning The pushtoken API reported an error: 2 \"licence expired\""};
        QTest::newRow("not JSON keeps the tokens")
            << 200 << QByteArray("<html>maintenance</html>") << "apns=a1@300 fcm=f1@300"
            << QStringList{"critical Invalid json \"illegal value\""};
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, tokens);
        QFETCH(QStringList, log);

        // 300 seconds are less than the ten minutes of validity the manager wants to have left, so
        // the tick after one minute, with 240 left, fetches the second reply.
        PushServiceFake service(QStringLiteral("http1"), {{200, tokensReply("a1", 300, "f1", 300)}, {status, body}},
                                m_certificate);
        startManager(service.url());
        QTRY_COMPARE(this->tokens(), QStringLiteral("apns=a1@300 fcm=f1@300"));
        // Started only now, so that the success line of the first request stays out of the
        // comparison.
        LogCapture capture;
        nextMinute();
        QTRY_COMPARE(service.requests().size(), 2);
        // The log line shows that the second reply has been handled. Waiting for the tokens
        // instead would prove nothing in the row that keeps them, where they match before the
        // reply arrives.
        QTRY_COMPARE(capture.lines(), log);
        QCOMPARE(this->tokens(), tokens);
    }

    void failedRequestKeepsTokens()
    {
        // The body of the second answer is valid JSON; it is the status 500 that makes the request
        // a failed one.
        PushServiceFake service(QStringLiteral("http1"),
                                {{200, tokensReply("a1", 300, "f1", 300)}, {500, R"({"error":"internal"})"}},
                                m_certificate);
        startManager(service.url());
        QTRY_COMPARE(tokens(), QStringLiteral("apns=a1@300 fcm=f1@300"));
        LogCapture capture;
        nextMinute();
        // The address without its query: no version text.
        QTRY_COMPARE(capture.lines(),
                     QStringList{"warning Can't access the pushtoken API at: \"" + service.url() +
                                 "/pushtoken/api/v1/push_tokens\". Likely you need to open this address in the "
                                 "firewall. Push notifications for mobile clients will not work until this issue is "
                                 "resolved."});
        QCOMPARE(tokens(), QStringLiteral("apns=a1@300 fcm=f1@300"));
    }

    void refresh_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<int>>("requestsAfterEachMinute");

        // Each minute counts from the first request at the test's start.
        QTest::newRow("both valid for an hour") << tokensReply("a", 3600, "f", 3600) << QList<int>{1, 1, 1};
        // At the first tick 659 - 60 = 599 seconds are left, so a request follows. The reply
        // brings the same expiry again, so each later tick asks once more.
        QTest::newRow("apns short of ten minutes at the tick")
            << tokensReply("a", 659, "f", 3600) << QList<int>{2, 3, 4};
        // At the first tick 660 - 60 = 600 seconds are left, which is still enough; at the second
        // 540 are left and a request goes out. With the row above, this fixes the limit at less
        // than 600 seconds.
        QTest::newRow("fcm just ten minutes at the first tick")
            << tokensReply("a", 3600, "f", 660) << QList<int>{1, 2, 3};
        // The fcm expiry lies far ahead, so it is the missing apns token that calls for a request
        // at each tick. The expiry comes as text here, not as a number.
        QTest::newRow("no apns token")
            << QByteArray(R"({"tokens":{"fcm":{"access_token":"f","expiration_time":"9999999999"}}})")
            << QList<int>{2, 3};
    }

    void refresh()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<int>, requestsAfterEachMinute);

        PushServiceFake service(QStringLiteral("http1"), {{200, reply}}, m_certificate);
        startManager(service.url());
        QTRY_COMPARE(service.requests().size(), 1);
        // The service counts a request before the manager has its reply, so without this wait the
        // clock could move while there are no tokens yet. One token of the two is enough to end
        // the wait, as the row without apns needs.
        QTRY_VERIFY(!m_manager->tokens().isNull());
        for (int expected : requestsAfterEachMinute) {
            nextMinute();
            QTRY_COMPARE(service.requests().size(), expected);
        }
    }

    void switchingOffAndOn()
    {
        PushServiceFake service(QStringLiteral("http1"), {{200, tokensReply("a", 60, "f", 60)}}, m_certificate);
        startManager(service.url());
        QTRY_COMPARE(service.requests().size(), 1);
        QTRY_COMPARE(tokens(), QStringLiteral("apns=a@60 fcm=f@60"));
        {
            LogCapture capture;
            // The log is compared right after this call, without waiting, so the manager has to
            // react while the setter runs.
            m_fixture->engine->serverPropertyEngine()->setServerPushNotificationOptions(
                ServerPushNotificationOptions(false));
            QCOMPARE(capture.lines(), QStringList{"debug Push notifications disabled."});
        }
        nextMinute();
        nextMinute();
        QCOMPARE(service.requests().size(), 1);
        // Kept while off.
        QCOMPARE(tokens(), QStringLiteral("apns=a@60 fcm=f@60"));
        // The test clock stands still until the second request is seen: switching on asks for
        // tokens by itself. The minute after it shows that the regular refresh runs again.
        m_fixture->engine->serverPropertyEngine()->setServerPushNotificationOptions(ServerPushNotificationOptions(true));
        QTRY_COMPARE(service.requests().size(), 2);
        nextMinute();
        QTRY_COMPARE(service.requests().size(), 3);
    }

    void startsOffWithoutRequest()
    {
        // Set before the manager exists, so the manager has to read the option when it starts and
        // not just follow later changes.
        m_fixture->engine->serverPropertyEngine()->setServerPushNotificationOptions(
            ServerPushNotificationOptions(false));
        PushServiceFake service(QStringLiteral("http1"), {{200, tokensReply("a", 60, "f", 60)}}, m_certificate);
        QVERIFY(service.isListening());
        LogCapture capture;
        startManager(service.url());
        nextMinute();
        QCOMPARE(service.requests().size(), 0);
        QCOMPARE(capture.lines(), QStringList{"debug Push notifications disabled."});
    }

    void noServiceConfigured()
    {
        LogCapture capture;
        startManager(QString());
        QTRY_COMPARE(capture.lines().size(), 1);
        nextMinute();
        nextMinute();
        QCOMPARE(capture.lines(),
                 QStringList{"warning No push-token service is configured. Push notifications for mobile clients "
                             "will not work."});
        QVERIFY(m_manager->tokens().isNull());
    }

    void untrustedServiceRefused()
    {
        PushFakeCertificate stranger;
        PushServiceFake service(QStringLiteral("http1"), {{200, tokensReply("a", 3600, "f", 3600)}}, stranger);
        QVERIFY(service.isListening());
        LogCapture capture;
        startManager(service.url());
        // One refusal logs two lines, the certificate error and then the failed access. The
        // request count stays 0 because the TLS handshake fails before any HTTP request is sent.
        QTRY_COMPARE(capture.lines().size(), 2);
        QVERIFY2(capture.lines().at(0).startsWith(QLatin1String("critical \"{QSslError[error=SelfSignedCertificate")),
                 qPrintable(capture.lines().at(0)));
        QVERIFY2(capture.lines().at(1).startsWith(QLatin1String("warning Can't access the pushtoken API at:")),
                 qPrintable(capture.lines().at(1)));
        QCOMPARE(service.requests().size(), 0);
        QVERIFY(m_manager->tokens().isNull());
    }
};

QTEST_GUILESS_MAIN(PushTokenManagerTest)
#include "PushTokenManagerTest.moc"
