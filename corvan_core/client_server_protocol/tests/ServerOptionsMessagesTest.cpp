/*
 * Checks the messages that read, change and announce the directory, SSL, push notification, SMTP
 * and self-registration options of a server. Each options record travels as one ByteArray item
 * holding its own serialized form, so the tables build expected bytes from the record's
 * toByteArray and expected texts from its toString. The read rows separate requests that would
 * store a record, which refuse damaged bytes, from responses and events, which fall back to the
 * null record. Two further tests follow the secrets and the password flags through toArgs and
 * fromArgs.
 */
#include "client_server_protocol/DirectoryServerOptionsChangedEvent.h"
#include "client_server_protocol/DirectoryServerOptionsRequest.h"
#include "client_server_protocol/DirectoryServerOptionsResponse.h"
#include "client_server_protocol/ServerPushNotificationOptionsChangedEvent.h"
#include "client_server_protocol/ServerPushNotificationOptionsRequest.h"
#include "client_server_protocol/ServerPushNotificationOptionsResponse.h"
#include "client_server_protocol/ServerSslOptionsChangedEvent.h"
#include "client_server_protocol/ServerSslOptionsRequest.h"
#include "client_server_protocol/ServerSslOptionsResponse.h"
#include "client_server_protocol/SetDirectoryServerOptionsRequest.h"
#include "client_server_protocol/SetServerPushNotificationOptionsRequest.h"
#include "client_server_protocol/SetServerSslOptionsRequest.h"
#include "client_server_protocol/SetSmtpServerOptionsRequest.h"
#include "client_server_protocol/SetUserSelfRegistrationOptionsRequest.h"
#include "client_server_protocol/SmtpServerOptionsChangedEvent.h"
#include "client_server_protocol/SmtpServerOptionsRequest.h"
#include "client_server_protocol/SmtpServerOptionsResponse.h"
#include "client_server_protocol/UserSelfRegistrationOptionsChangedEvent.h"
#include "client_server_protocol/UserSelfRegistrationOptionsRequest.h"
#include "client_server_protocol/UserSelfRegistrationOptionsResponse.h"

#include "MessageTableTest.h"

#include <QtEndian>

using namespace client_server_protocol;

namespace {

// Both sample records use this value, so secretsStayOutOfTexts can search the texts of either for
// one string.
const QString Password = QStringLiteral("hunter2");

SmtpServerOptions smtp()
{
    return SmtpServerOptions(QStringLiteral("mail.example.org"), 587, QStringLiteral("corvan"), Password,
                             QStringLiteral("server@example.org"), QStringLiteral("Corvan"), false, false);
}

// The key text holds BEGIN KEY, which secretsStayOutOfTexts searches for. Changing it here alone
// would leave that check passing without testing anything.
ServerSslOptions ssl()
{
    return ServerSslOptions(true, QStringLiteral("-----BEGIN CERTIFICATE-----"), QStringLiteral("-----BEGIN KEY-----"),
                            Password);
}

// Builds the id and error part that a response without an error prints first; the id must match
// the one given to the message.
QString noErrorWithId(qint32 requestId)
{
    return QStringLiteral("m_requestId=%1, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]").arg(requestId);
}

} // namespace

class ServerOptionsMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        const DirectoryServerOptions directory = DirectoryServerOptions::defaultOptions();
        const UserSelfRegistrationOptions selfRegistration(true, false);

        QTest::newRow("get request") << makeMessage<DirectoryServerOptionsRequest>(3) << hex("3f01 06 03000000")
                                     << "DirectoryServerOptionsRequest[requestId()=3]";
        QTest::newRow("null get request") << makeMessage<SmtpServerOptionsRequest>() << hex("5001 06 00000000")
                                          << "SmtpServerOptionsRequest[Null]";
        // The error does not replace the record: both are written, the error first. Its 8 bytes
        // are 02 01 for CommonError and 1a 01000000 78 for the text "x".
        QTest::newRow("get response, error written")
            << makeMessage<SmtpServerOptionsResponse>(3, ResponseError(QStringLiteral("x")), smtp())
            << hex("5101 06 03000000 18 08000000 02 01 1a 01000000 78") + item_bytes::byteArray(smtp().toByteArray())
            << "SmtpServerOptionsResponse[m_requestId=3, m_error=ResponseError[m_errorCode.name()=CommonError, "
               "m_errorText=x], m_smtpServerOptions=" + smtp().toString() + "]";
        // Both ByteArray items are empty, the first for "no error" and the second for the null
        // directory record, so position alone tells them apart.
        QTest::newRow("get response, null record")
            << makeMessage<DirectoryServerOptionsResponse>(3, ResponseError(), DirectoryServerOptions())
            << hex("4001 06 03000000 18 00000000 18 00000000")
            << "DirectoryServerOptionsResponse[" + noErrorWithId(3) + ", m_directoryServerOptions="
                   + DirectoryServerOptions().toString() + "]";
        // No m_isNull pair; the password flag last.
        QTest::newRow("set request with its flag")
            << makeMessage<SetDirectoryServerOptionsRequest>(3, directory, true)
            << hex("4101 06 03000000") + item_bytes::byteArray(directory.toByteArray()) + hex("01 01")
            << "SetDirectoryServerOptionsRequest[requestId()=3, m_directoryServerOptions=" + directory.toString()
                   + ", m_changeAdminPassword=true]";
        QTest::newRow("set request, key password kept")
            << makeMessage<SetServerSslOptionsRequest>(3, ssl(), false)
            << hex("4601 06 03000000") + item_bytes::byteArray(ssl().toByteArray()) + hex("01 00")
            << "SetServerSslOptionsRequest[requestId()=3, m_serverSslOptions=" + ssl().toString()
                   + ", m_changePrivateKeyPassword=false]";
        // A null get request prints [Null], but a null set request prints id 0 and its record like
        // a filled one.
        QTest::newRow("null set request prints its pairs")
            << makeMessage<SetSmtpServerOptionsRequest>()
            << hex("5201 06 00000000") + item_bytes::byteArray(SmtpServerOptions().toByteArray())
            << "SetSmtpServerOptionsRequest[requestId()=0, m_smtpServerOptions=" + SmtpServerOptions().toString() + "]";
        // The push notification record is a single Bool, hence the length 2 for tag and value. No
        // flag follows it, as this request has no password to keep or change.
        QTest::newRow("set request without a flag")
            << makeMessage<SetServerPushNotificationOptionsRequest>(3, ServerPushNotificationOptions(true))
            << hex("4b01 06 03000000 18 02000000 01 01")
            << "SetServerPushNotificationOptionsRequest[requestId()=3, m_serverPushNotificationOptions="
                   + ServerPushNotificationOptions(true).toString() + "]";
        QTest::newRow("set response") << makeMessage<SetUserSelfRegistrationOptionsResponse>(3, ResponseError())
                                      << hex("5a01 06 03000000 18 00000000")
                                      << "SetUserSelfRegistrationOptionsResponse[" + noErrorWithId(3) + "]";
        // An event answers no request and so has no id: the record follows the type directly. Its
        // 4 bytes are two Bools, true and then false.
        QTest::newRow("changed event")
            << makeMessage<UserSelfRegistrationOptionsChangedEvent>(selfRegistration)
            << hex("5b01 18 04000000 01 01 01 00")
            << "UserSelfRegistrationOptionsChangedEvent[m_userSelfRegistrationOptions=" + selfRegistration.toString()
                   + "]";
        // The null record is still written, although the text shrinks to [Null].
        QTest::newRow("null changed event") << makeMessage<ServerSslOptionsChangedEvent>()
                                            << hex("4801") + item_bytes::byteArray(ServerSslOptions().toByteArray())
                                            << "ServerSslOptionsChangedEvent[Null]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        const QByteArray smtpItem = item_bytes::byteArray(smtp().toByteArray());
        const QByteArray nullSmtpItem = item_bytes::byteArray(SmtpServerOptions().toByteArray());

        QTest::newRow("get request with extra arguments")
            << hex("4401 06 03000000 01 01") << hex("4401 06 03000000") << QStringList();
        // The flag is mandatory: without it the request is refused, not read as "keep the
        // password". The record is masked in the dump even when it is empty.
        QTest::newRow("directory set request without its flag")
            << hex("4101 06 03000000 18 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:3, ByteArray[***(0)]]\"",
                           "critical Cannot create SetDirectoryServerOptionsRequest from QByteArray"};
        // The same trailing Bool that the directory request requires is surplus here and is
        // dropped on rewriting.
        QTest::newRow("push set request with a trailing flag")
            << hex("4b01 06 03000000 18 02000000 01 01 01 01") << hex("4b01 06 03000000 18 02000000 01 01")
            << QStringList();
        // Empty bytes are the proper form of the null directory record, so this request is
        // accepted without a log line, unlike the damaged records below.
        QTest::newRow("directory set request, empty record: the null record")
            << hex("4101 06 03000000 18 00000000 01 00") << hex("4101 06 03000000 18 00000000 01 00") << QStringList();
        // Storing the null record for bytes that are no record would wipe the
        // stored settings; the request is refused, its secret masked.
        QTest::newRow("smtp set request, bytes that are no record")
            << hex("5201 06 03000000 18 01000000 ff") << QByteArray()
            << QStringList{"critical \"Cannot create ArgList from QByteArray\"",
                           "critical Wrong args: \"ArgList[Int32:3, ByteArray[***(1)]]\"",
                           "critical Cannot create SetSmtpServerOptionsRequest from QByteArray"};
        // Cutting two bytes removes the last Bool, its tag and its value. Index 7 counts from zero
        // and is thus the eighth and last value given in smtp(). The masked length is computed
        // from the record, so the row still holds when the sample texts change.
        QTest::newRow("smtp set request, record without its last item")
            << hex("5201 06 03000000") + item_bytes::byteArray(smtp().toByteArray().chopped(2)) << QByteArray()
            << QStringList{"critical \"Cannot read bool by index 7\"",
                           QStringLiteral("critical Wrong args: \"ArgList[Int32:3, ByteArray[***(%1)]]\"")
                               .arg(smtp().toByteArray().size() - 2),
                           "critical Cannot create SetSmtpServerOptionsRequest from QByteArray"};
        // Get responses and events keep a damaged record as the null record.
        QTest::newRow("get response, bytes that are no record")
            << hex("5101 06 03000000 18 00000000 18 01000000 ff") << hex("5101 06 03000000 18 00000000") + nullSmtpItem
            << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
        // A missing record is not the same as a damaged one and refuses even a get response. The
        // ByteArray in the dump is the empty error item, which is printed without a mask.
        QTest::newRow("get response without its record")
            << hex("5101 06 03000000 18 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:3, ByteArray(0)[]]\"",
                           "critical Cannot create SmtpServerOptionsResponse from QByteArray"};
        // The record is masked by its position, so a String sent in its place is hidden as well
        // and leaves just its length, 1.
        QTest::newRow("changed event of another tag, masked")
            << hex("5401 1a 01000000 78") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[String[***(1)]]\"",
                           "critical Cannot create SmtpServerOptionsChangedEvent from QByteArray"};
        QTest::newRow("self-registration event without arguments")
            << hex("5b01") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[]\"",
                           "critical Cannot create UserSelfRegistrationOptionsChangedEvent from QByteArray"};
        // An intact record must come back byte for byte, password included, with nothing logged.
        QTest::newRow("smtp changed event") << hex("5401") + smtpItem << hex("5401") + smtpItem << QStringList();
    }
    void read() { MessageTableTest::read(); }

    // The password travels, but no debug text shows it.
    void secretsStayOutOfTexts()
    {
        const SetSmtpServerOptionsRequest request(3, smtp());
        // Proves first that the password survives the round trip. Had it been lost on the way, its
        // absence from the texts below would say nothing about masking.
        QCOMPARE(SetSmtpServerOptionsRequest::fromArgs(request.toArgs()).smtpServerOptions().password(), Password);
        QVERIFY(!request.toString().contains(Password));
        QVERIFY(!SmtpServerOptionsResponse(3, ResponseError(), smtp()).toString().contains(Password));
        QVERIFY(!ServerSslOptionsChangedEvent(ssl()).toString().contains(Password));
        // The SSL record has a second secret, the private key, which must stay out of the text
        // just as the key password does.
        QVERIFY(!SetServerSslOptionsRequest(3, ssl(), true).toString().contains(QStringLiteral("BEGIN KEY")));
    }

    // Reads the flags back through their getters, which the byte tables do not do.
    void flags()
    {
        // The empty braces stand for a null record, which is enough here because just the flag is
        // looked at.
        QVERIFY(SetDirectoryServerOptionsRequest::fromArgs(SetDirectoryServerOptionsRequest(3, {}, true).toArgs())
                    .changeAdminPassword());
        QVERIFY(SetServerSslOptionsRequest::fromArgs(SetServerSslOptionsRequest(3, ssl(), true).toArgs())
                    .changePrivateKeyPassword());
        // Checking false as well as true rules out a reader that ignores the argument and returns
        // a constant.
        QVERIFY(!SetServerSslOptionsRequest::fromArgs(SetServerSslOptionsRequest(3, ssl(), false).toArgs())
                     .changePrivateKeyPassword());
    }
};

QTEST_GUILESS_MAIN(ServerOptionsMessagesTest)
#include "ServerOptionsMessagesTest.moc"
