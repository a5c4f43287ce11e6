/*
 * Pins down the exact wire form of the push payloads and of their encryption, without network or
 * server state. Payloads of four kinds are built for one shared target, and their compact JSON and
 * log text are compared with literals, so a renamed key or an id sent as a number fails here. The
 * two shapes of the call object are compared the same way. The last test enciphers a small object,
 * takes the result apart again with the AES class and the helper from the service fake, and checks
 * which key lengths are refused.
 */
#include "NudgePushPayload.h"
#include "PushPayloadUtil.h"
#include "PushServiceFake.h"
#include "TestPushPayload.h"
#include "TextMessagePushPayload.h"
#include "VoIpPushPayload.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>

// QTest keeps column values in a QVariant, which needs a metatype that can be copied; a shared_ptr
// can, a unique_ptr could not. The macro specializes a Qt template, so it stands outside the
// anonymous namespace.
Q_DECLARE_METATYPE(std::shared_ptr<PushPayload>)

namespace {
// The server id holds the byte 0xab, which is not ASCII, so its two renderings differ visibly: the
// hex text "01ab" in the JSON, the raw bytes as Latin-1 in toString().
PushNotificationTarget payloadTestTarget()
{
    return PushNotificationTarget(QByteArray::fromHex("01ab"), 42, ClientType::iOS, QStringLiteral("device"),
                                  QStringLiteral("voip"), true, QByteArray(32, 'k'));
}

// Sixteen bytes, the size of a UUID, so the payload can write them as
// 00112233-4455-6677-8899-aabbccddeeff.
const QByteArray PayloadTestCallId = QByteArray::fromHex("00112233445566778899aabbccddeeff");
} // namespace

class PushPayloadTest : public QObject
{
    Q_OBJECT

private slots:
    // QJsonObject keeps its keys sorted, so the literals list them alphabetically whatever order
    // the payload sets them in. Ids are expected as JSON strings. The %1 in the text column stands
    // for the server id, which forms() fills in.
    void forms_data()
    {
        QTest::addColumn<std::shared_ptr<PushPayload>>("payload");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");

        const PushNotificationTarget target = payloadTestTarget();
        // Recipient 42, room 7 and message 1001 all differ, so two ids swapped in the constructor
        // or in the output would show.
        QTest::newRow("text message")
            << std::shared_ptr<PushPayload>(
                   new TextMessagePushPayload(target, 42, QStringLiteral("Ann"), QStringLiteral("Hi"), 7, 1001))
            << QByteArray(R"({"body":"Hi","recipientUserId":"42","roomId":"7","serverId":"01ab",)"
                          R"("textMessageId":"1001","title":"Ann","type":"2"})")
            << "TextMessagePushPayload[m_type=2, m_serverId=%1, m_recipientUserId=42, m_title=Ann, m_body=Hi, "
               "m_roomId=7, m_textMessageId=1001]";
        QTest::newRow("nudge")
            << std::shared_ptr<PushPayload>(new NudgePushPayload(target, 42, QStringLiteral("Ann"),
                                                                 QStringLiteral("Ann is nudging you"), 7, 3))
            << QByteArray(R"({"body":"Ann is nudging you","recipientUserId":"42","roomId":"7",)"
                          R"("senderUserId":"3","serverId":"01ab","title":"Ann","type":"3"})")
            << "NudgePushPayload[m_type=3, m_serverId=%1, m_recipientUserId=42, m_title=Ann, "
               "m_body=Ann is nudging you, m_roomId=7, m_senderUserId=3]";
        QTest::newRow("test")
            << std::shared_ptr<PushPayload>(
                   new TestPushPayload(target, 42, QStringLiteral("Test"), QStringLiteral("Test Push Notification")))
            << QByteArray(R"({"body":"Test Push Notification","recipientUserId":"42","serverId":"01ab",)"
                          R"("title":"Test","type":"1"})")
            << "TestPushPayload[m_type=1, m_serverId=%1, m_recipientUserId=42, m_title=Test, "
               "m_body=Test Push Notification]";
        // The recipient and the server id appear twice, plain and under a "callkit." key. The log
        // text leaves out the call id.
        QTest::newRow("incoming call")
            << std::shared_ptr<PushPayload>(
                   new VoIpPushPayload(target, 42, PayloadTestCallId, QStringLiteral("Ann"), 3, 7))
            << QByteArray(R"({"callkit.callId":"00112233-4455-6677-8899-aabbccddeeff","callkit.calleeUserId":"42",)"
                          R"("callkit.callerUserId":"3","callkit.callerUserName":"Ann",)"
                          R"("callkit.messageType":"incoming-call","callkit.roomId":"7","callkit.serverId":"01ab",)"
                          R"("recipientUserId":"42","serverId":"01ab","type":"4"})")
            << "VoIpPushPayload[m_type=4, m_serverId=%1, m_recipientUserId=42, m_callerUserName=Ann, "
               "m_callerUserId=3, m_roomId=7]";
        // One byte short of a UUID, the id comes out as the null UUID rather than as a partial
        // one. The null caller name drops its key from the JSON, yet the log text keeps an empty
        // field.
        QTest::newRow("incoming call without caller name, 15-byte id")
            << std::shared_ptr<PushPayload>(new VoIpPushPayload(target, 42, PayloadTestCallId.left(15), QString(), 3, 7))
            << QByteArray(R"({"callkit.callId":"00000000-0000-0000-0000-000000000000","callkit.calleeUserId":"42",)"
                          R"("callkit.callerUserId":"3","callkit.messageType":"incoming-call","callkit.roomId":"7",)"
                          R"("callkit.serverId":"01ab","recipientUserId":"42","serverId":"01ab","type":"4"})")
            << "VoIpPushPayload[m_type=4, m_serverId=%1, m_recipientUserId=42, m_callerUserName=, "
               "m_callerUserId=3, m_roomId=7]";
    }

    void forms()
    {
        QFETCH(std::shared_ptr<PushPayload>, payload);
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QCOMPARE(QJsonDocument(payload->toJson()).toJson(QJsonDocument::Compact), json);
        // The id's bytes as Latin-1 text.
        QCOMPARE(payload->toString(), text.arg(QString::fromLatin1(QByteArray::fromHex("01ab"))));
    }

    // The flag of callJson() decides whether the caller's name goes in; the other five fields are
    // the same in both forms.
    void callObjects()
    {
        const VoIpPushPayload payload(payloadTestTarget(), 42, PayloadTestCallId, QStringLiteral("Ann"), 3, 7);
        const QByteArray common = R"("callId":"00112233-4455-6677-8899-aabbccddeeff","calleeUserId":"42",)"
                                  R"("callerUserId":"3",)";
        QCOMPARE(QJsonDocument(payload.callJson(false)).toJson(QJsonDocument::Compact),
                 "{" + common + R"("roomId":"7","serverId":"01ab"})");
        QCOMPARE(QJsonDocument(payload.callJson(true)).toJson(QJsonDocument::Compact),
                 "{" + common + R"("callerUserName":"Ann","roomId":"7","serverId":"01ab"})");
    }

    // A 16-byte key would be valid for AES-128, but encrypt() is expected to refuse it like the
    // empty one: the result is an empty string, not weaker encryption.
    void encrypt_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("decrypts");
        QTest::newRow("32-byte key") << QByteArray(32, '\x5a') << true;
        QTest::newRow("empty key") << QByteArray() << false;
        QTest::newRow("16-byte key") << QByteArray(16, '\x5a') << false;
    }

    void encrypt()
    {
        QFETCH(QByteArray, key);
        QFETCH(bool, decrypts);
        // Inserted as b, a but serialized as a, b. The ü takes two bytes in UTF-8, so the compact
        // text is 18 bytes long and a count of characters would be one short.
        const QJsonObject object{{QStringLiteral("b"), QStringLiteral("ü")}, {QStringLiteral("a"), QStringLiteral("1")}};
        const QString first = PushPayloadUtil::encrypt(object, key);
        if (!decrypts) {
            QVERIFY(first.isEmpty());
            return;
        }
        // 16 bytes of IV and 18 of text make 34: the cipher adds no padding, so the length of the
        // text can be checked exactly.
        const QByteArray bytes = QByteArray::fromBase64(first.toLatin1());
        // A fresh IV first, then the compact UTF-8 text enciphered.
        QCOMPARE(bytes.size(), 16 + QByteArray(R"({"a":"1","b":"ü"})").size());
        QCOMPARE(AesCrypt::create().decrypt(bytes, key), QByteArray(R"({"a":"1","b":"ü"})"));
        QCOMPARE(decryptedPushContent(first, key), object);
        // The same object and key give another text on the second call because the IV is drawn
        // anew.
        QVERIFY(PushPayloadUtil::encrypt(object, key) != first);
    }
};

QTEST_GUILESS_MAIN(PushPayloadTest)
#include "PushPayloadTest.moc"
