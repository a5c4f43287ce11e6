/*
 * Drives the whole push sender over real TLS connections to four local fake services and checks
 * what arrives there. A test starts a sender, which fetches its access tokens from the token fake,
 * then sends a push and reads the one request that reached the APNs or FCM fake. The fakes live as
 * long as the test run, while the fixture with its users and rooms, and the sender on top of it,
 * are made anew for each row. Time is the member m_now, read through the thread clock, so
 * held-back text messages fall due when a test moves it. The later tests cover pushes that must
 * not go out and services that refuse or cannot be verified.
 */
#include "GreenTimer.h"
#include "LogCapture.h"
#include "PermissionsFixture.h"
#include "PushNotificationSenderImpl.h"
#include "PushRequestPoster.h"
#include "PushServiceFake.h"
#include "PushTokenManager.h"
#include "TextMessagePushQueue.h"

#include <QJsonArray>
#include <QTest>

using push_notification_sender_impl::PushNotificationSenderImpl;
using push_notification_sender_impl::PushRequestPoster;
using push_notification_sender_impl::PushServiceEndpoints;

namespace {

// Handed to the target and used again for decryptedPushContent(); 32 bytes, the length that the
// payload encryption accepts.
const QByteArray ServicesTestKey(32, '\x33');
const QByteArray ServicesTestCallId = QByteArray::fromHex("00112233445566778899aabbccddeeff");
// The expiration times lie far beyond m_now, which is 1'700'000'000 when counted in seconds, so
// the tokens stay valid however often the tests advance the clock.
const QByteArray ServicesTestTokens =
    R"({"tokens":{"apns":{"access_token":"apns-token","expiration_time":4102444800},)"
    R"("fcm":{"access_token":"fcm-token","expiration_time":4102444800}}})";

// User 8 on server 01ab. The device token and the VoIP token differ, so a request's path or token
// field shows which of the two was used; production chooses between the two APNs fakes.
PushNotificationTarget servicesTestTarget(ClientType clientType, bool withKey, bool production = false)
{
    return PushNotificationTarget(QByteArray::fromHex("01ab"), 8, clientType, QStringLiteral("device-token"),
                                  QStringLiteral("voip-token"), production, withKey ? ServicesTestKey : QByteArray());
}

// Expected values are compared as objects, so key order and spacing in the literals do not matter.
// Malformed text would give an empty object instead of an error.
QJsonObject servicesTestJson(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The names of the headers that the push requests set, in the order sent.
QStringList ownHeaderNames(const PushFakeRequest &request)
{
    // An HTTP client adds headers of its own, such as the host or the accepted encodings, which
    // may change with the Qt version; filtering by this list keeps them out of the comparison.
    static const QStringList own{"content-type", "authorization", "apns-id", "apns-push-type", "apns-expiration",
                                 "apns-priority", "apns-topic"};
    QStringList names;
    for (const QString &name : request.headerNames()) {
        if (own.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace

// The sender with its clients and tokens against local stand-ins of the
// token service (HTTPS), APNs (HTTP/2) and FCM (HTTPS).
class PushServicesTest : public QObject
{
    Q_OBJECT

    qint64 m_now = 1'700'000'000'000;
    // Declared ahead of the fakes, which are given the paths of its files: the temporary directory
    // then outlives them when the members are destroyed in reverse order.
    PushFakeCertificate m_certificate;
    // Owns the engine that m_sender points into, so it has to be replaced or reset after the
    // sender is gone.
    std::unique_ptr<PermissionsFixture> m_fixture;
    std::unique_ptr<PushServiceFake> m_tokenService;
    std::unique_ptr<PushServiceFake> m_apnsProduction;
    std::unique_ptr<PushServiceFake> m_apnsSandbox;
    std::unique_ptr<PushServiceFake> m_fcm;
    std::unique_ptr<PushNotificationSenderImpl> m_sender;

    // Asking a fake for its address blocks until it has reported its port, and gives an empty
    // string if it does not, which leads to an empty URL here.
    PushServiceEndpoints endpoints()
    {
        PushServiceEndpoints endpoints;
        endpoints.apnsProductionBaseUrl = QUrl(m_apnsProduction->url());
        endpoints.apnsSandboxBaseUrl = QUrl(m_apnsSandbox->url());
        endpoints.apnsTopic = QStringLiteral("app.test.client");
        endpoints.fcmHost = m_fcm->host();
        endpoints.fcmProjectId = QStringLiteral("test-project");
        endpoints.pushTokenServiceBaseUrl = QUrl(m_tokenService->url());
        return endpoints;
    }

    void startSender() { startSender(endpoints()); }
    // Waits until the answer of the token service is in, since the tests send straight afterwards.
    // On a timeout the macro returns from this helper, not from the test, which then goes on with
    // a sender that has no tokens.
    void startSender(const PushServiceEndpoints &endpoints)
    {
        m_sender = std::make_unique<PushNotificationSenderImpl>(m_fixture->engine, endpoints, nullptr);
        QTRY_VERIFY(!m_sender->tokenManager()->tokens().isNull());
    }

    // The one request that the fake received, once it came.
    static PushFakeRequest onlyRequest(PushServiceFake &fake)
    {
        // QTRY_COMPARE contains a plain return, which does not compile in a function that returns
        // a value, hence the lambda. If no request came, value(0) below yields an empty request
        // rather than reading out of range.
        [&] { QTRY_COMPARE(fake.requests().size(), 1); }();
        return fake.requests().value(0);
    }

    // Sends a message of user 3 in room 7 and makes its push due. The default text has markup and
    // a mention, which the push is expected to show as "Hi @user8".
    void sendText(const PushNotificationTarget &target, const QString &text = QStringLiteral("<b>Hi</b> @user#8"))
    {
        const TextMessage message(1001, 3, 7, 0, TextMessageType::Regular, TextMarkupType::TextHtml, text,
                                  TextMessageProperties(), 1, 1);
        m_sender->sendTextMessage(message, target);
        // The queue holds a push back for 5000 ms. Stepping the clock by that much after the send
        // makes it due without a real wait; stepping before the send would just move the due time
        // along. The push itself goes once the event loop runs.
        m_now += 5000;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!m_certificate.certificate.isNull());
        // Changes the process-wide default TLS configuration, so it comes before the first sender
        // opens a connection to a fake.
        m_certificate.trust();
        // Started once: each row sees only its own requests.
        m_tokenService = std::make_unique<PushServiceFake>(QStringLiteral("http1"),
                                                           QList<PushServiceFake::Reply>{{200, ServicesTestTokens}},
                                                           m_certificate);
        // APNs takes HTTP/2 only, hence "h2" here, while the token service and FCM fakes speak
        // HTTP/1.1. Production and sandbox are separate fakes, so a push sent to the wrong one is
        // noticed.
        m_apnsProduction = std::make_unique<PushServiceFake>(QStringLiteral("h2"),
                                                             QList<PushServiceFake::Reply>{{200, ""}}, m_certificate);
        m_apnsSandbox = std::make_unique<PushServiceFake>(QStringLiteral("h2"), QList<PushServiceFake::Reply>{{200, ""}},
                                                          m_certificate);
        m_fcm = std::make_unique<PushServiceFake>(QStringLiteral("http1"),
                                                  QList<PushServiceFake::Reply>{{200, R"({"name":"m"})"}},
                                                  m_certificate);
        // The constructors do not wait, so the four processes start up side by side, and their
        // ports are collected here afterwards.
        QVERIFY(m_tokenService->isListening() && m_apnsProduction->isListening() && m_apnsSandbox->isListening() &&
                m_fcm->isListening());
    }

    void init()
    {
        // Set before the fixture and the sender are made, so that whatever they schedule already
        // runs on the test clock. m_now is not reset between rows; it carries on from the previous
        // one.
        GreenTimer::setThreadClock([this] { return m_now; });
        m_fixture = std::make_unique<PermissionsFixture>();
        // Users 3 and 8 share room 7; user 15 is in room 11 only.
        for (qint64 userId : {3, 8, 15})
            m_fixture->addUser(userId);
        // Shared membership matters for mentions: user 8 is named by his user name, while user 15,
        // who is not in room 7, becomes "@unknown15".
        m_fixture->addRoom(7);
        m_fixture->addRoom(11);
        m_fixture->addMember(3, 7);
        m_fixture->addMember(8, 7);
        m_fixture->addMember(15, 11);
        // The fakes outlive the rows, so requests left over from an earlier one would upset
        // onlyRequest(), which expects exactly one.
        for (PushServiceFake *fake : {m_tokenService.get(), m_apnsProduction.get(), m_apnsSandbox.get(), m_fcm.get()})
            fake->clearRequests();
    }

    void cleanup()
    {
        // The order matters: the sender uses the fixture's engine, and both may still hold timers
        // that read the clock, which is therefore taken back last.
        m_sender.reset();
        m_fixture.reset();
        GreenTimer::setThreadClock({});
    }

    void cleanupTestCase()
    {
        // The network threads end, their OpenSSL state freed, before the
        // leak check at exit looks.
        PushRequestPoster::destroyInstance();
        // Runs the event loop for a moment so that objects and threads that end asynchronously can
        // do so.
        QTest::qWait(100);
        // After the poster, so the client side is gone before its peers. The destructor of each
        // fake closes the input of its process and waits for it to end, killing it after ten
        // seconds.
        m_tokenService.reset();
        m_apnsProduction.reset();
        m_apnsSandbox.reset();
        m_fcm.reset();
    }

    // The aps column is what the service can read; content is what the recipient's device
    // decrypts, and stays empty where there is no key.
    void apnsAlerts_data()
    {
        QTest::addColumn<QString>("push");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<bool>("production");
        QTest::addColumn<QByteArray>("aps");
        QTest::addColumn<QByteArray>("content");

        // These alerts are generic on purpose of the comparison: they are expected with and
        // without a key, so neither name nor text of a message shows in the clear. With
        // mutable-content set to 1, iOS lets an app extension replace the alert before it is
        // shown.
        const QByteArray message = R"({"alert":{"body":"You have a new message","title":"Corvan"},)"
                                   R"("category":"message","mutable-content":1,"sound":"default"})";
        const QByteArray nudge = R"({"alert":{"body":"Someone is nudging you","title":"Corvan"},)"
                                 R"("category":"nudge","mutable-content":1,"sound":"nudge.wav"})";
        const QByteArray test = R"({"alert":{"body":"Test Push Notification","title":"Corvan"},)"
                                R"("category":"message","mutable-content":1,"sound":"default"})";
        QTest::newRow("text message with key, production")
            << "text" << true << true << message
            << QByteArray(R"({"body":"Hi @user8","recipientUserId":"8","roomId":"7","serverId":"01ab",)"
                          R"("textMessageId":"1001","title":"First3 Last3","type":"2"})");
        QTest::newRow("text message without key, sandbox") << "text" << false << false << message << QByteArray();
        QTest::newRow("text message naming a user outside its room")
            << "text 15" << true << true << message
            << QByteArray(R"({"body":"Hi @unknown15","recipientUserId":"8","roomId":"7","serverId":"01ab",)"
                          R"("textMessageId":"1001","title":"First3 Last3","type":"2"})");
        QTest::newRow("nudge with key")
            << "nudge" << true << false << nudge
            << QByteArray(R"({"body":"First3 Last3 is nudging you","recipientUserId":"8","roomId":"7",)"
                          R"("senderUserId":"3","serverId":"01ab","title":"First3 Last3","type":"3"})");
        // No user 99 exists in the fixture. The nudge still goes, under the name "Unknown User".
        QTest::newRow("nudge from an unknown user")
            << "nudge 99" << true << true << nudge
            << QByteArray(R"({"body":"Unknown User is nudging you","recipientUserId":"8","roomId":"7",)"
                          R"("senderUserId":"99","serverId":"01ab","title":"Unknown User","type":"3"})");
        // The encrypted title is "Test", unlike the title of the clear alert, so the two cannot be
        // mistaken for each other.
        QTest::newRow("test with key")
            << "test" << true << false << test
            << QByteArray(R"({"body":"Test Push Notification","recipientUserId":"8","serverId":"01ab",)"
                          R"("title":"Test","type":"1"})");
    }

    void apnsAlerts()
    {
        QFETCH(QString, push);
        QFETCH(bool, withKey);
        QFETCH(bool, production);
        QFETCH(QByteArray, aps);
        QFETCH(QByteArray, content);

        startSender();
        const PushNotificationTarget target = servicesTestTarget(ClientType::iOS, withKey, production);
        // The words in the push column select the call: "text 15" mentions a user outside the
        // room, and "nudge 99" gets past startsWith() and then picks sender 99 instead of 3.
        if (push == QLatin1String("text"))
            sendText(target);
        else if (push == QLatin1String("text 15"))
            sendText(target, QStringLiteral("<b>Hi</b> @user#15"));
        else if (push.startsWith(QLatin1String("nudge")))
            m_sender->sendNudge(push == QLatin1String("nudge") ? 3 : 99, 7, target);
        else
            m_sender->sendTest(target);

        PushServiceFake &service = production ? *m_apnsProduction : *m_apnsSandbox;
        const PushFakeRequest request = onlyRequest(service);
        // Checked after the expected request has come, so a push sent to both services would be
        // noticed if the second one had arrived by then.
        QCOMPARE((production ? *m_apnsSandbox : *m_apnsProduction).requests().size(), 0);
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/3/device/device-token"));
        QCOMPARE(ownHeaderNames(request), (QStringList{"content-type", "authorization", "apns-id", "apns-push-type",
                                                       "apns-expiration", "apns-priority", "apns-topic"}));
        QCOMPARE(request.header("content-type"), QStringLiteral("application/json"));
        QCOMPARE(request.header("authorization"), QStringLiteral("bearer apns-token"));
        // An id that is no UUID would parse to the null UUID and print as zeros, so surviving the
        // round trip unchanged shows a well-formed one without braces.
        QCOMPARE(QUuid::fromString(request.header("apns-id")).toString(QUuid::WithoutBraces), request.header("apns-id"));
        QCOMPARE(request.header("apns-push-type"), QStringLiteral("alert"));
        // For APNs an expiration of 0 means one delivery attempt with nothing stored for later,
        // and priority 10 means immediate delivery.
        QCOMPARE(request.header("apns-expiration"), QStringLiteral("0"));
        QCOMPARE(request.header("apns-priority"), QStringLiteral("10"));
        QCOMPARE(request.header("apns-topic"), QStringLiteral("app.test.client"));
        // Parsing the body and writing it again must give the same bytes, which fixes the indented
        // form as the one sent.
        QCOMPARE(request.body, QJsonDocument(request.json()).toJson(QJsonDocument::Indented));

        const QJsonObject body = request.json();
        QCOMPARE(body.value("aps").toObject(), servicesTestJson(aps));
        // Without a key there is just the generic alert: the content is left out rather than sent
        // unencrypted.
        QCOMPARE(body.keys(), withKey ? QStringList({"aps", "corvan.message"}) : QStringList{"aps"});
        if (withKey)
            QCOMPARE(decryptedPushContent(body.value("corvan.message").toString(), ServicesTestKey),
                     servicesTestJson(content));
    }

    // A row fills either call, the object expected after decryption, or body, the whole request in
    // the clear; apnsIncomingCalls() reads the one that fits withKey.
    void apnsIncomingCalls_data()
    {
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<qint64>("callerUserId");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("call");

        // For APNs the encrypted call object has no callerUserName, although user 3 is known. The
        // FCM row for an encrypted call expects the name.
        QTest::newRow("with key: the call object, no name")
            << true << qint64(3) << QByteArray()
            << QByteArray(R"({"callId":"00112233-4455-6677-8899-aabbccddeeff","calleeUserId":"8",)"
                          R"("callerUserId":"3","roomId":"7","serverId":"01ab"})");
        QTest::newRow("without key: the payload in the clear")
            << false << qint64(3)
            << QByteArray(R"({"callkit.callId":"00112233-4455-6677-8899-aabbccddeeff","callkit.calleeUserId":"8",)"
                          R"("callkit.callerUserId":"3","callkit.callerUserName":"First3 Last3",)"
                          R"("callkit.messageType":"incoming-call","callkit.roomId":"7","callkit.serverId":"01ab",)"
                          R"("recipientUserId":"8","serverId":"01ab","type":"4"})")
            << QByteArray();
        // The name key is missing altogether for user 99, where a nudge from him would say
        // "Unknown User".
        QTest::newRow("unknown caller: no name")
            << false << qint64(99)
            << QByteArray(R"({"callkit.callId":"00112233-4455-6677-8899-aabbccddeeff","callkit.calleeUserId":"8",)"
                          R"("callkit.callerUserId":"99","callkit.messageType":"incoming-call","callkit.roomId":"7",)"
                          R"("callkit.serverId":"01ab","recipientUserId":"8","serverId":"01ab","type":"4"})")
            << QByteArray();
    }

    void apnsIncomingCalls()
    {
        QFETCH(bool, withKey);
        QFETCH(qint64, callerUserId);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, call);

        startSender();
        m_sender->sendVoIp(ServicesTestCallId, 7, callerUserId, servicesTestTarget(ClientType::iOS, withKey, true));
        const PushFakeRequest request = onlyRequest(*m_apnsProduction);
        // Calls go to the VoIP token, not to the device token that alerts use, and with the topic
        // extended by ".voip", as APNs requires for this push type.
        QCOMPARE(request.path, QStringLiteral("/3/device/voip-token"));
        QCOMPARE(request.header("apns-push-type"), QStringLiteral("voip"));
        QCOMPARE(request.header("apns-topic"), QStringLiteral("app.test.client.voip"));
        QCOMPARE(request.header("apns-expiration"), QStringLiteral("0"));
        QCOMPARE(request.header("apns-priority"), QStringLiteral("10"));
        if (withKey) {
            // Neither an aps object nor a readable field goes along with the encrypted call.
            QCOMPARE(request.json().keys(), QStringList{"corvan.call"});
            QCOMPARE(decryptedPushContent(request.json().value("corvan.call").toString(), ServicesTestKey),
                     servicesTestJson(call));
        } else {
            QCOMPARE(request.json(), servicesTestJson(body));
        }
    }

    // The sender's display name is made of his personal details: a
    // recipient who may not see them reads his user name, as the clients
    // show him.
    void senderNameAsTheRecipientMaySee_data()
    {
        QTest::addColumn<QString>("push");
        QTest::addColumn<QString>("recipientRight");
        QTest::addColumn<bool>("isRecipientAdmin");
        QTest::addColumn<QString>("name");

        // Three kinds of push in three situations make nine rows. With the right denied the
        // expected name is "user3"; a grant to the recipient or his being an administrator brings
        // back "First3 Last3".
        for (const char *push : {"text", "nudge", "call"}) {
            QTest::addRow("%s, right denied", push) << push << QString() << false << QStringLiteral("user3");
            QTest::addRow("%s, right granted to the recipient", push)
                << push << QStringLiteral("canSeeOtherUsersPropertiesPersonalDetails=G") << false
                << QStringLiteral("First3 Last3");
            QTest::addRow("%s, to an administrator", push)
                << push << QString() << true << QStringLiteral("First3 Last3");
        }
    }
    void senderNameAsTheRecipientMaySee()
    {
        QFETCH(QString, push);
        QFETCH(QString, recipientRight);
        QFETCH(bool, isRecipientAdmin);
        QFETCH(QString, name);

        // Denied for everybody first, so that a name seen in the other rows comes from the
        // recipient's own right or role.
        m_fixture->setBasicGlobalPermissions(QStringLiteral("canSeeOtherUsersPropertiesPersonalDetails=D"));
        // init() has added user 8 already; this call gives the same id the right and role of the
        // row, before the sender starts.
        m_fixture->addUser(8, UserStatus::Active, isRecipientAdmin, permissions_text::global(recipientRight));
        startSender();
        const bool isCall = push == QLatin1String("call");
        // A call's name travels in the clear only without a key.
        const PushNotificationTarget target = servicesTestTarget(ClientType::iOS, !isCall, true);
        if (push == QLatin1String("text"))
            sendText(target);
        else if (push == QLatin1String("nudge"))
            m_sender->sendNudge(3, 7, target);
        else
            m_sender->sendVoIp(ServicesTestCallId, 7, 3, target);

        const QJsonObject body = onlyRequest(*m_apnsProduction).json();
        if (isCall) {
            QCOMPARE(body.value("callkit.callerUserName").toString(), name);
            return;
        }
        const QJsonObject content = decryptedPushContent(body.value("corvan.message").toString(), ServicesTestKey);
        QCOMPARE(content.value("title").toString(), name);
        // The name occurs twice in a nudge, so a body built from the unrestricted name would still
        // reveal it.
        if (push == QLatin1String("nudge"))
            QCOMPARE(content.value("body").toString(), name + QStringLiteral(" is nudging you"));
    }

    // Three pushes, two services, with and without a key: twelve rows, because encryption and
    // Base64 lengthen the content and each service wraps it differently.
    void payloadWithinServiceLimit_data()
    {
        QTest::addColumn<QString>("push");
        QTest::addColumn<bool>("isApple");
        QTest::addColumn<bool>("withKey");

        for (const char *push : {"text", "nudge", "call"}) {
            for (const bool isApple : {true, false}) {
                for (const bool withKey : {true, false})
                    QTest::addRow("%s to %s, key %d", push, isApple ? "APNs" : "FCM", int(withKey))
                        << QString::fromLatin1(push) << isApple << withKey;
            }
        }
    }

    // The push services refuse a payload of more than 4 KiB: a sender with
    // a nickname of 60,000 characters, or a text of mentions of users with
    // names of 128, reached none of his recipients' devices. The names and
    // the body are cut at a whole character.
    void payloadWithinServiceLimit()
    {
        QFETCH(QString, push);
        QFETCH(bool, isApple);
        QFETCH(bool, withKey);

        // A character of two units where the name is cut.
        const QString nickname =
            QString(127, QLatin1Char('n')) + QStringLiteral("\U0001F600") + QString(59800, QLatin1Char('n'));
        // The emoji is a surrogate pair and fills units 128 and 129 of the nickname. A cut at 128
        // units would split it, so the expected title ends after 127.
        const UserProperties properties(QString(), QString(), QString(), QString(), nickname, QDate(), QString(),
                                        QString(), QString(), {}, {}, {}, {}, {}, false, false);
        // Written straight to the storage, replacing the users that init() added and before the
        // sender starts.
        m_fixture->storage->userDao()->insertOrReplaceUser(
            User(3, QStringLiteral("user3"), QStringLiteral("hash"), UserStatus::Active, false, properties, 1, 1));
        // The recipient sees display names, and has a user name of 128.
        m_fixture->storage->userDao()->insertOrReplaceUser(User(8, QString(128, QLatin1Char('m')),
                                                                QStringLiteral("hash"), UserStatus::Active, true,
                                                                UserProperties(), 1, 1));
        startSender();
        const PushNotificationTarget target =
            servicesTestTarget(isApple ? ClientType::iOS : ClientType::Android, withKey, true);
        // A mention of user 8 becomes "@" and 128 letters, 130 characters with its space; forty of
        // them make 5200, more than the limit even before encryption.
        if (push == QLatin1String("text"))
            sendText(target, QStringLiteral("@user#8 ").repeated(40));
        else if (push == QLatin1String("nudge"))
            m_sender->sendNudge(3, 7, target);
        else
            m_sender->sendVoIp(ServicesTestCallId, 7, 3, target);

        const PushFakeRequest request = onlyRequest(isApple ? *m_apnsProduction : *m_fcm);
        // 4096 bytes is compared with the complete request body, including the wrapping JSON, not
        // just with the encrypted part.
        QVERIFY2(request.body.size() <= 4096, qPrintable(QString::number(request.body.size())));
        const QJsonObject json = isApple ? request.json() : request.json().value("message").toObject();
        // APNs carries the encrypted text at the top level of the body, FCM inside the data object
        // of the message.
        const QString encrypted = isApple ? json.value(push == QLatin1String("call") ? "corvan.call" : "corvan.message")
                                                .toString()
                                          : json.value("data").toObject().value(push == QLatin1String("call")
                                                                                    ? "corvan.call"
                                                                                    : "corvan.message")
                                                .toString();
        // Without a key there is nothing to decrypt, and a call object has no title or body, so
        // for these rows the size is the whole check.
        if (!withKey || push == QLatin1String("call"))
            return;
        const QJsonObject content = decryptedPushContent(encrypted, ServicesTestKey);
        QCOMPARE(content.value("title").toString(), QString(127, QLatin1Char('n')));
        // The body is cut to 256 characters, which for 5200 characters of plain letters, signs and
        // spaces is reached exactly.
        if (push == QLatin1String("text"))
            QCOMPARE(content.value("body").toString().size(), 256);
    }

    // The token becomes part of the URL path, so characters with a meaning there must be
    // percent-encoded: a bare "/" would add segments, and "?" or "#" would end the path.
    void apnsDeviceTokenIsOneSegment()
    {
        startSender();
        const PushNotificationTarget target(QByteArray::fromHex("01ab"), 8, ClientType::iOS,
                                            QStringLiteral("../../x?y#z é"), QString(), false, QByteArray());
        m_sender->sendTest(target);
        // The dots may stay, as with "/" written as %2F they form no parent segment. The é appears
        // as its two UTF-8 bytes, %C3%A9.
        QCOMPARE(onlyRequest(*m_apnsSandbox).path, QStringLiteral("/3/device/..%2F..%2Fx%3Fy%23z%20%C3%A9"));
    }

    void apnsIdsDiffer()
    {
        startSender();
        const PushNotificationTarget target = servicesTestTarget(ClientType::iOS, false);
        m_sender->sendTest(target);
        m_sender->sendVoIp(ServicesTestCallId, 7, 3, target);
        // onlyRequest() does not fit here, since an alert and a call both go to the sandbox. Their
        // order of arrival does not matter to the comparison below.
        QTRY_COMPARE(m_apnsSandbox->requests().size(), 2);
        QVERIFY(m_apnsSandbox->requests().at(0).header("apns-id") != m_apnsSandbox->requests().at(1).header("apns-id"));
    }

    // With a key, message is what remains once fcmMessages() has taken out the data object, and
    // content is that object's decrypted value. Without a key, message is the complete
    // expectation.
    void fcmMessages_data()
    {
        QTest::addColumn<QString>("push");
        QTest::addColumn<bool>("withKey");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("content");

        QTest::newRow("nudge without key")
            << "nudge" << false
            << QByteArray(R"({"android":{"notification":{"body":"Someone is nudging you","channel_id":"nudge",)"
                          R"("sound":"nudge.wav","title":"Corvan"},"priority":"high"},"token":"device-token"})")
            << QByteArray();
        // No notification part is expected beside encrypted data, so the channel, which the clear
        // form names in its notification, travels inside the encrypted content.
        QTest::newRow("nudge with key")
            << "nudge" << true << QByteArray(R"({"android":{"priority":"high"},"token":"device-token"})")
            << QByteArray(R"({"body":"First3 Last3 is nudging you","channel_id":"nudge","recipientUserId":"8",)"
                          R"("roomId":"7","senderUserId":"3","serverId":"01ab","title":"First3 Last3","type":"3"})");
        QTest::newRow("text message with key")
            << "text" << true << QByteArray(R"({"android":{"priority":"high"},"token":"device-token"})")
            << QByteArray(R"({"body":"Hi @user8","channel_id":"default","recipientUserId":"8","roomId":"7",)"
                          R"("serverId":"01ab","textMessageId":"1001","title":"First3 Last3","type":"2"})");
        QTest::newRow("test without key")
            << "test" << false
            << QByteArray(R"({"android":{"notification":{"body":"Test Push Notification","channel_id":"default",)"
                          R"("sound":"default","title":"Corvan"},"priority":"high"},"token":"device-token"})")
            << QByteArray();
        QTest::newRow("incoming call with key: name included")
            << "voip" << true << QByteArray(R"({"android":{"priority":"high"},"token":"voip-token"})")
            << QByteArray(R"({"callId":"00112233-4455-6677-8899-aabbccddeeff","calleeUserId":"8",)"
                          R"("callerUserId":"3","callerUserName":"First3 Last3","roomId":"7","serverId":"01ab"})");
        // A call without a key goes as plain data, with no notification part, so the app itself
        // handles it. The values are strings, as FCM demands of data.
        QTest::newRow("incoming call without key: data in the clear")
            << "voip" << false
            << QByteArray(R"({"android":{"priority":"high"},"data":{"callkit.callId":)"
                          R"("00112233-4455-6677-8899-aabbccddeeff","callkit.calleeUserId":"8",)"
                          R"("callkit.callerUserId":"3","callkit.callerUserName":"First3 Last3",)"
                          R"("callkit.messageType":"incoming-call","callkit.roomId":"7","callkit.serverId":"01ab",)"
                          R"("recipientUserId":"8","serverId":"01ab","type":"4"},"token":"voip-token"})")
            << QByteArray();
    }

    void fcmMessages()
    {
        QFETCH(QString, push);
        QFETCH(bool, withKey);
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, content);

        startSender();
        const PushNotificationTarget target = servicesTestTarget(ClientType::Android, withKey);
        if (push == QLatin1String("nudge"))
            m_sender->sendNudge(3, 7, target);
        else if (push == QLatin1String("text"))
            sendText(target);
        else if (push == QLatin1String("test"))
            m_sender->sendTest(target);
        else
            m_sender->sendVoIp(ServicesTestCallId, 7, 3, target);

        const PushFakeRequest request = onlyRequest(*m_fcm);
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.path, QStringLiteral("/v1/projects/test-project/messages:send"));
        QCOMPARE(request.header("content-type"), QStringLiteral("application/json; UTF-8"));
        QCOMPARE(request.header("authorization"), QStringLiteral("Bearer fcm-token"));
        QCOMPARE(request.json().keys(), QStringList{"message"});
        // Not const, because take() below removes the data object and returns it; the rest can
        // then be compared without the encrypted text, which differs from run to run.
        QJsonObject sent = request.json().value("message").toObject();
        if (withKey) {
            const QJsonObject data = sent.take("data").toObject();
            // The single key is checked first, so that reading it by first() is sound and a
            // second, unencrypted entry beside it would fail the test.
            QCOMPARE(data.keys().size(), 1);
            QCOMPARE(decryptedPushContent(data.value(data.keys().first()).toString(), ServicesTestKey),
                     servicesTestJson(content));
            QCOMPARE(data.keys().first(), push == QLatin1String("voip") ? "corvan.call" : "corvan.message");
        }
        QCOMPARE(sent, servicesTestJson(message));
    }

    void otherClientsGetNothing()
    {
        startSender();
        // Each sendText() moves the clock on by five seconds, so by the end of the loop the three
        // queued text messages are due.
        for (ClientType type : {ClientType::Web, ClientType::LinuxDesktop, ClientType::Unknown}) {
            const PushNotificationTarget target = servicesTestTarget(type, true);
            sendText(target);
            m_sender->sendNudge(3, 7, target);
            m_sender->sendVoIp(ServicesTestCallId, 7, 3, target);
            m_sender->sendTest(target);
        }
        // The held-back pushes fall due and are dropped.
        QTRY_COMPARE(m_sender->queue()->size(), 0);
        // A push that goes afterwards arrives first: nothing went before it.
        m_sender->sendTest(servicesTestTarget(ClientType::Android, false));
        // onlyRequest() wants exactly one request, so an earlier push that had reached FCM would
        // make the count two.
        QCOMPARE(onlyRequest(*m_fcm).json().value("message").toObject().value("token").toString(),
                 QStringLiteral("device-token"));
        QCOMPARE(m_apnsProduction->requests().size() + m_apnsSandbox->requests().size(), 0);
    }

    void switchedOff()
    {
        startSender();
        const PushNotificationTarget target = servicesTestTarget(ClientType::Android, false);
        sendText(target);
        // Takes back the step that sendText() made, so the first push is still waiting when the
        // option changes. No event loop runs in between in this function, which leaves the queue
        // no tick to send it early.
        m_now -= 5000;
        m_fixture->engine->serverPropertyEngine()->setServerPushNotificationOptions(
            ServerPushNotificationOptions(false));
        sendText(target);
        m_sender->sendNudge(3, 7, target);
        m_sender->sendVoIp(ServicesTestCallId, 7, 3, target);
        m_sender->sendTest(target);
        // One entry, the push from before the switch: the text message sent afterwards was not
        // queued at all, rather than queued and dropped later.
        QCOMPARE(m_sender->queue()->size(), 1);
        // The push queued while on still goes when due.
        m_now += 5000;
        const PushFakeRequest request = onlyRequest(*m_fcm);
        QCOMPARE(request.json()
                     .value("message")
                     .toObject()
                     .value("android")
                     .toObject()
                     .value("notification")
                     .toObject()
                     .value("body")
                     .toString(),
                 QStringLiteral("You have a new message"));
        // Gives the event loop time to deliver any further request before they are counted again.
        QTest::qWait(300);
        QCOMPARE(m_fcm->requests().size(), 1);
    }

    // A device counts as reachable only when a push to it would go out:
    // callers tell from it whether anyone learns of what they push.
    void canReach_data()
    {
        // The client type travels as an int, which QTest can store without a metatype declaration,
        // and canReach() turns it back with fromInt().
        QTest::addColumn<int>("clientType");
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<QByteArray>("tokens");
        QTest::addColumn<bool>("isReachable");

        const int android = ClientType(ClientType::Android).toInt();
        const int iOS = ClientType(ClientType::iOS).toInt();
        const QByteArray apnsOnly = R"({"tokens":{"apns":{"access_token":"apns-token","expiration_time":4102444800}}})";
        QTest::newRow("Android") << android << true << ServicesTestTokens << true;
        QTest::newRow("iOS") << iOS << true << ServicesTestTokens << true;
        QTest::newRow("desktop") << ClientType(ClientType::LinuxDesktop).toInt() << true << ServicesTestTokens << false;
        QTest::newRow("Android, pushes off") << android << false << ServicesTestTokens << false;
        QTest::newRow("iOS, pushes off") << iOS << false << ServicesTestTokens << false;
        // Empty tokens tell canReach() to leave the address of the token service empty, so the
        // sender is not given one.
        QTest::newRow("Android, no token service") << android << true << QByteArray() << false;
        QTest::newRow("iOS, no token service") << iOS << true << QByteArray() << false;
        // The two services have separate tokens: with the one for APNs alone, iOS devices can be
        // reached and Android devices cannot.
        QTest::newRow("Android, APNs token only") << android << true << apnsOnly << false;
        QTest::newRow("iOS, APNs token only") << iOS << true << apnsOnly << true;
        // Expired tokens, as kept while the token service is down.
        const QByteArray expired = R"({"tokens":{"apns":{"access_token":"apns-token","expiration_time":946684800},)"
                                   R"("fcm":{"access_token":"fcm-token","expiration_time":946684800}}})";
        QTest::newRow("Android, token expired") << android << true << expired << false;
        QTest::newRow("iOS, token expired") << iOS << true << expired << false;
    }
    void canReach()
    {
        QFETCH(int, clientType);
        QFETCH(bool, isOn);
        QFETCH(QByteArray, tokens);
        QFETCH(bool, isReachable);

        // Its own fake with the tokens of the row; the shared one has a fixed script that answers
        // with valid tokens for both services.
        PushServiceFake tokenService(QStringLiteral("http1"), QList<PushServiceFake::Reply>{{200, tokens}},
                                     m_certificate);
        PushServiceEndpoints serviceEndpoints = endpoints();
        serviceEndpoints.pushTokenServiceBaseUrl = tokens.isEmpty() ? QUrl() : QUrl(tokenService.url());
        // startSender() waits for tokens to come, which would time out without a token service, so
        // the sender is built directly. Expired tokens do pass that wait, as they are still
        // tokens.
        if (tokens.isEmpty())
            m_sender = std::make_unique<PushNotificationSenderImpl>(m_fixture->engine, serviceEndpoints, nullptr);
        else
            startSender(serviceEndpoints);
        // Set after the tokens have come, so a row with pushes off differs from its counterpart in
        // this option alone.
        m_fixture->engine->serverPropertyEngine()->setServerPushNotificationOptions(
            ServerPushNotificationOptions(isOn));
        QCOMPARE(m_sender->canReach(servicesTestTarget(ClientType::fromInt(clientType), false)), isReachable);
    }

    void refusedPushLogged()
    {
        PushServiceFake refusing(QStringLiteral("h2"),
                                 QList<PushServiceFake::Reply>{{403, R"({"reason":"BadDeviceToken"})"}}, m_certificate);
        PushServiceEndpoints refusingEndpoints = endpoints();
        // Just the sandbox is replaced: the target below is not a production one, so its push goes
        // there.
        refusingEndpoints.apnsSandboxBaseUrl = QUrl(refusing.url());
        startSender(refusingEndpoints);
        // Created after the sender has started, so that the lines counted below come from the
        // push.
        LogCapture log;
        m_sender->sendTest(servicesTestTarget(ClientType::iOS, false));
        QTRY_COMPARE(log.lines().size(), 1);
        const QString line = log.lines().first();
        QVERIFY2(line.startsWith(QLatin1String("warning Cannot send push notification: \"")), qPrintable(line));
        // The answer of the service is logged in quotes with its own quotes escaped, which keeps
        // the reason for the refusal readable in a single line.
        QVERIFY2(line.endsWith(QLatin1String("\" ; \"{\\\"reason\\\":\\\"BadDeviceToken\\\"}\"")), qPrintable(line));
        // One request at the time the failure is logged: the refused push was not sent again
        // before that.
        QCOMPARE(refusing.requests().size(), 1);
    }

    void untrustedServiceRefused()
    {
        // A second self-signed certificate on which trust() is not called, unlike m_certificate.
        // The token fake still uses the trusted one, so the sender starts as usual.
        PushFakeCertificate stranger;
        PushServiceFake untrusted(QStringLiteral("http1"), QList<PushServiceFake::Reply>{{200, "{}"}}, stranger);
        PushServiceEndpoints untrustedEndpoints = endpoints();
        untrustedEndpoints.fcmHost = untrusted.host();
        startSender(untrustedEndpoints);
        LogCapture log;
        m_sender->sendTest(servicesTestTarget(ClientType::Android, false));
        // Two lines are expected, in this order: the TLS error as critical, then the failed push
        // as a warning.
        QTRY_COMPARE(log.lines().size(), 2);
        QVERIFY2(log.lines().at(0).startsWith(QLatin1String("critical \"{QSslError[error=SelfSignedCertificate")),
                 qPrintable(log.lines().at(0)));
        QVERIFY2(log.lines().at(1).startsWith(QLatin1String("warning Cannot send push notification:")),
                 qPrintable(log.lines().at(1)));
        // The handshake fails before HTTP begins, so neither the access token nor the push reaches
        // the unknown server.
        QCOMPARE(untrusted.requests().size(), 0);
    }
};

// Makes a main() with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(PushServicesTest)
#include "PushServicesTest.moc"
