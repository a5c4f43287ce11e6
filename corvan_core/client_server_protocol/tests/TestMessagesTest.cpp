/*
 * Checks the messages that ask for a test push notification or a test mail, and the responses to
 * them. The write table fixes bytes and debug text, including null messages and a target outside
 * the named ones. The read table gives incoming bytes, the bytes expected when the result is
 * written again, and the log lines. A missing target or error text refuses the message, while
 * unusual values of the right type are kept.
 */
#include "client_server_protocol/SendTestEmailRequest.h"
#include "client_server_protocol/SendTestEmailResponse.h"
#include "client_server_protocol/TestPushNotificationRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

class TestMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        using Target = TestPushNotificationRequest::Target;

        // The type number 4e 01 is 0x014e, or 334. The target is an Int32 item, 1 for AllUsers and
        // 0 for SenderOnly.
        QTest::newRow("push to all") << makeMessage<TestPushNotificationRequest>(3, Target::AllUsers)
                                     << hex("4e01 06 03000000 06 01000000")
                                     << "TestPushNotificationRequest[isNull=false, requestId=3, target=AllUsers]";
        QTest::newRow("push to the sender") << makeMessage<TestPushNotificationRequest>(3, Target::SenderOnly)
                                            << hex("4e01 06 03000000 06 00000000")
                                            << "TestPushNotificationRequest[isNull=false, requestId=3, target=SenderOnly]";
        // A target without a name is still written as its number; the debug text alone turns it
        // into Unknown.
        QTest::newRow("push, other target") << makeMessage<TestPushNotificationRequest>(3, Target(7))
                                            << hex("4e01 06 03000000 06 07000000")
                                            << "TestPushNotificationRequest[isNull=false, requestId=3, target=Unknown]";
        // The default target is SenderOnly, so these bytes differ from the sender row in the id
        // alone, and nothing on the wire marks the request as null.
        QTest::newRow("null push request") << makeMessage<TestPushNotificationRequest>()
                                           << hex("4e01 06 00000000 06 00000000")
                                           << "TestPushNotificationRequest[isNull=true, requestId=0, target=SenderOnly]";
        QTest::newRow("push response") << makeMessage<TestPushNotificationResponse>(3, ResponseError())
                                       << hex("4f01 06 03000000 18 00000000")
                                       << "TestPushNotificationResponse[m_requestId=3, m_error=ResponseError[m_errorCode."
                                          "name()=NoError, m_errorText=]]";
        QTest::newRow("mail request") << makeMessage<SendTestEmailRequest>(3, QStringLiteral("a@b.c"))
                                      << hex("5501 06 03000000 1a 05000000 6140622e63")
                                      << "SendTestEmailRequest[requestId()=3, m_recipientEmailAddress=a@b.c]";
        QTest::newRow("null mail request") << makeMessage<SendTestEmailRequest>() << hex("5501 06 00000000 1a 00000000")
                                           << "SendTestEmailRequest[requestId()=0, m_recipientEmailAddress=]";
        QTest::newRow("mail sent") << makeMessage<SendTestEmailResponse>(3, QString()) << hex("5601 06 03000000 1a 00000000")
                                   << "SendTestEmailResponse[m_requestId=3, m_error=ResponseError[m_errorCode.name()="
                                      "NoError, m_errorText=], m_errorText=]";
        // The failure text is an item of its own, apart from m_error, which stays NoError, so a
        // caller has to look at the text to see that sending failed. The length 17 is hex for 23,
        // the size of the text appended after it, and must change along with that text.
        QTest::newRow("mail refused") << makeMessage<SendTestEmailResponse>(3, QStringLiteral("SmtpClient::send failed"))
                                      << hex("5601 06 03000000 1a 17000000") + QByteArray("SmtpClient::send failed")
                                      << "SendTestEmailResponse[m_requestId=3, m_error=ResponseError[m_errorCode.name()="
                                         "NoError, m_errorText=], m_errorText=SmtpClient::send failed]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();

        QTest::newRow("push request without its target")
            << hex("4e01 06 03000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:3]\"",
                           "critical Cannot create TestPushNotificationRequest from QByteArray"};
        // The bytes ffffffff are -1 as an Int32. Reading does not check the target's range, so the
        // same bytes are written back.
        QTest::newRow("push request, negative target kept")
            << hex("4e01 06 03000000 06 ffffffff") << hex("4e01 06 03000000 06 ffffffff") << QStringList();
        // An empty address is accepted without a log line.
        QTest::newRow("mail request, empty address") << hex("5501 06 03000000 1a 00000000")
                                                     << hex("5501 06 03000000 1a 00000000") << QStringList();
        QTest::newRow("mail response without its text")
            << hex("5601 06 03000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:3]\"",
                           "critical Cannot create SendTestEmailResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }
};

QTEST_GUILESS_MAIN(TestMessagesTest)
#include "TestMessagesTest.moc"
