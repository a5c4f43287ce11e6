#include "GreenTimer.h"
#include "LogCapture.h"
#include "PermissionsFixture.h"
#include "PushReplyLimits.h"
#include "PushRequestPoster.h"
#include "PushTokenManager.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using push_notification_sender_impl::PushReplyLimits;
using push_notification_sender_impl::PushRequestPoster;
using push_notification_sender_impl::PushTokenManager;

namespace {

// A plain HTTP server that takes one request and then either never
// answers ("silent"), answers 200 with a body far over the limit that
// never ends ("endless"), until the client closes the connection, or
// sends the client on to another path of its own ("redirect").
class HostilePushPeer : public QObject
{
public:
    explicit HostilePushPeer(const QString &behaviour)
        : m_isEndless(behaviour == QLatin1String("endless"))
        , m_isRedirecting(behaviour == QLatin1String("redirect"))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            connect(m_socket, &QTcpSocket::readyRead, this, &HostilePushPeer::onReadyRead);
            connect(m_socket, &QTcpSocket::disconnected, this, [this] { m_isClosed = true; });
        });
        (void)m_server.listen(QHostAddress::LocalHost);
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    bool hasRequest() const { return m_hasRequest; }
    bool isClosed() const { return m_isClosed; }
    // Every byte the client sent, over all its connections.
    const QByteArray &received() const { return m_received; }

private:
    void onReadyRead()
    {
        const QByteArray bytes = m_socket->readAll();
        m_received += bytes;
        m_request += bytes;
        if (m_hasRequest || !m_request.contains("\r\n\r\n"))
            return;
        m_hasRequest = true;
        if (m_isRedirecting) {
            // Keeps the body too, where a client follows it.
            m_socket->write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + url().toLatin1()
                            + "/elsewhere\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        if (!m_isEndless)
            return;
        // Written at once rather than fed by a busy timer, which on a loaded
        // machine starved the client it competes with.
        m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"a\":\"");
        m_socket->write(QByteArray(1 << 20, ' '));
    }

    const bool m_isEndless;
    const bool m_isRedirecting;
    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_request;
    QByteArray m_received;
    bool m_hasRequest = false;
    bool m_isClosed = false;
};

} // namespace

// A push service or the push-token service that does not answer, or
// answers without end, is given up on: the connection is closed and the
// failure logged, instead of waiting or buffering for good.
class PushReplyLimitsTest : public QObject
{
    Q_OBJECT

    qint64 m_now = 1'700'000'000'000;

private slots:
    void init()
    {
        GreenTimer::setThreadClock([this] { return m_now; });
    }

    void cleanup()
    {
        GreenTimer::setThreadClock({});
    }

    void cleanupTestCase()
    {
        // The network threads end before the leak check at exit looks.
        PushRequestPoster::destroyInstance();
        QTest::qWait(100);
    }

    void hostilePeers_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("warning");

        QTest::newRow("push, no answer") << "push" << "silent" << "No complete answer in 30000 ms from";
        QTest::newRow("push, endless answer") << "push" << "endless" << "Answer over 65536 bytes from";
        QTest::newRow("tokens, no answer") << "tokens" << "silent" << "No complete answer in 30000 ms from";
        QTest::newRow("tokens, endless answer") << "tokens" << "endless" << "Answer over 65536 bytes from";
    }

    void hostilePeers()
    {
        QFETCH(QString, client);
        QFETCH(QString, behaviour);
        QFETCH(QString, warning);

        HostilePushPeer peer(behaviour);
        PermissionsFixture fixture;
        std::unique_ptr<PushTokenManager> manager;
        LogCapture log;
        if (client == QLatin1String("push"))
            PushRequestPoster::instance()->post(QNetworkRequest(QUrl(peer.url() + QStringLiteral("/3/device/x"))),
                                                QJsonObject{{QStringLiteral("aps"), QJsonObject()}});
        else
            manager = std::make_unique<PushTokenManager>(fixture.engine, QUrl(peer.url()), nullptr);
        QTRY_VERIFY(peer.hasRequest());
        if (behaviour == QLatin1String("silent")) {
            // A moment short of the limit changes nothing.
            m_now += PushReplyLimits::TimeoutInMillis - 1000;
            QTest::qWait(200);
            QVERIFY(!peer.isClosed());
            m_now += 1000;
        }
        QTRY_VERIFY_WITH_TIMEOUT(peer.isClosed(), 30000);
        QTRY_VERIFY(!log.lines().filter(warning).isEmpty());
    }

    // A service that sends the request elsewhere is not followed: the push
    // carries the service's bearer token and the message, which would go
    // along to wherever the answer names. The reply ends as a failure.
    void redirectsAreNotFollowed_data()
    {
        QTest::addColumn<QString>("client");
        QTest::newRow("push") << "push";
        QTest::newRow("tokens") << "tokens";
    }

    void redirectsAreNotFollowed()
    {
        QFETCH(QString, client);

        HostilePushPeer peer(QStringLiteral("redirect"));
        PermissionsFixture fixture;
        std::unique_ptr<PushTokenManager> manager;
        LogCapture log;
        if (client == QLatin1String("push")) {
            QNetworkRequest request(QUrl(peer.url() + QStringLiteral("/3/device/x")));
            request.setRawHeader("authorization", "bearer secret-token");
            PushRequestPoster::instance()->post(request, QJsonObject{{QStringLiteral("aps"), QJsonObject()}});
        } else {
            manager = std::make_unique<PushTokenManager>(fixture.engine, QUrl(peer.url()), nullptr);
        }
        const QString warning = QStringLiteral("Redirect to %1/elsewhere not followed from %1").arg(peer.url());
        QTRY_VERIFY(peer.received().contains("/elsewhere") || !log.lines().filter(warning).isEmpty());
        // A client that follows sends its request at once.
        QTest::qWait(200);
        QVERIFY(!peer.received().contains("/elsewhere"));
        QCOMPARE(log.lines().filter(warning).size(), 1);
        QTRY_COMPARE(PushRequestPoster::instance()->requestsInFlight(), 0);
    }

    // However many pushes are asked for, a bounded number goes out at
    // once and a bounded number waits; the others are dropped and logged.
    // A finished push lets the next waiting one go.
    void pushesInFlightAndWaitingAreBounded()
    {
        HostilePushPeer peer(QStringLiteral("silent"));
        PushRequestPoster *poster = PushRequestPoster::instance();
        const QNetworkRequest request(QUrl(peer.url() + QStringLiteral("/3/device/x")));
        const int dropped = 2;
        LogCapture log;
        for (qsizetype i = 0; i < PushRequestPoster::MaxRequestsInFlight + PushRequestPoster::MaxWaitingRequests + dropped; ++i)
            poster->post(request, QJsonObject{{QStringLiteral("aps"), QJsonObject()}});
        QCOMPARE(poster->requestsInFlight(), PushRequestPoster::MaxRequestsInFlight);
        QCOMPARE(poster->waitingRequestCount(), PushRequestPoster::MaxWaitingRequests);
        QCOMPARE(log.lines().filter(QStringLiteral("Too many push notifications waiting, dropped one to 127.0.0.1")).size(),
                 dropped);
        QTRY_VERIFY(peer.hasRequest());

        m_now += PushReplyLimits::TimeoutInMillis;
        QTRY_COMPARE(poster->waitingRequestCount(),
                     PushRequestPoster::MaxWaitingRequests - PushRequestPoster::MaxRequestsInFlight);
        QCOMPARE(poster->requestsInFlight(), PushRequestPoster::MaxRequestsInFlight);
        // The rest would fail one by one against the closed peer.
        PushRequestPoster::destroyInstance();
    }
};

QTEST_GUILESS_MAIN(PushReplyLimitsTest)
#include "PushReplyLimitsTest.moc"
