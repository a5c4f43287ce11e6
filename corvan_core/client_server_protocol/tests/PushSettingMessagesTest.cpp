/*
 * Qt Test tables for three requests that store push settings (a device token, an encryption key
 * and notification options) and for their responses, which carry just a request id and an error.
 * The write rows pin bytes and printed text, the read rows which input is rejected, trimmed or
 * replaced by defaults. Options travel as items nested in a byte array, so they can fail to decode
 * while the request around them stays valid. MessageTableTest does the checking.
 */
#include "client_server_protocol/SetPushNotificationEncryptionKeyRequest.h"
#include "client_server_protocol/SetUserPushNotificationOptionsRequest.h"
#include "client_server_protocol/SetVoIPDeviceTokenRequest.h"

#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// Enabled; Available, Away, BusyWorking, Sleeping, BusyMeeting.
const char *const defaultOptionsHex = "18 0c000000 01 01 0c 05000000 02 03 05 06 07";

} // namespace

class PushSettingMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // The token is a String item (tag 1a) with its length in bytes, 3 for 746f6b, and is
        // printed in full, unlike the encryption key below.
        QTest::newRow("device token in full") << makeMessage<SetVoIPDeviceTokenRequest>(7, QStringLiteral("tok"))
                                              << hex("df00 06 07000000 1a 03000000 746f6b")
                                              << "SetVoIPDeviceTokenRequest[requestId()=7, m_voIPDeviceToken=tok]";
        // No error is written as an empty byte array, not left out.
        QTest::newRow("device token response") << makeMessage<SetVoIPDeviceTokenResponse>(7, ResponseError())
                                               << hex("e000 06 07000000 18 00000000")
                                               << "SetVoIPDeviceTokenResponse[" + NoErrorText + "]";
        // The printed text gives the size and not the bytes, so a key does not end up in a log
        // through it. Keep it so when fields are added.
        QTest::newRow("encryption key by its length only")
            << makeMessage<SetPushNotificationEncryptionKeyRequest>(7, QByteArray(32, 0x11))
            << hex("ea00 06 07000000 18 20000000") + QByteArray(32, 0x11)
            << "SetPushNotificationEncryptionKeyRequest[requestId()=7, m_encryptionKey.size()=32]";
        // An empty key can be written too; the request itself puts no lower limit on the length.
        QTest::newRow("empty encryption key") << makeMessage<SetPushNotificationEncryptionKeyRequest>(7, QByteArray())
                                              << hex("ea00 06 07000000 18 00000000")
                                              << "SetPushNotificationEncryptionKeyRequest[requestId()=7, "
                                                 "m_encryptionKey.size()=0]";
        // The error is nested in a byte array of 10 bytes: 2 for the Int8 item 02 01, the code
        // CommonError, and 8 for the String item with its tag, 4-byte length and the text abc.
        QTest::newRow("encryption key response")
            << makeMessage<SetPushNotificationEncryptionKeyResponse>(7, ResponseError(QStringLiteral("abc")))
            << hex("eb00 06 07000000 18 0a000000 02 01 1a 03000000 616263")
            << "SetPushNotificationEncryptionKeyResponse[m_requestId=7, m_error=ResponseError[m_errorCode.name()="
               "CommonError, m_errorText=abc]]";
        const UserPushNotificationOptions awayOnly(false, FlatSet<qint8>{3});
        // The 8 nested bytes are the Bool item 01 00 for disabled and an Int8 list (0c) with the
        // count 1 and the status 3.
        QTest::newRow("options")
            << makeMessage<SetUserPushNotificationOptionsRequest>(7, awayOnly)
            << hex("8301 06 07000000 18 08000000 01 00 0c 01000000 03")
            << "SetUserPushNotificationOptionsRequest[requestId()=7, m_userPushNotificationOptions="
                   + awayOnly.toString() + "]";
        // A request made without arguments still writes both items: the id 0 and the default
        // options in full, 12 bytes with five statuses.
        QTest::newRow("null options request: no null item, default options")
            << makeMessage<SetUserPushNotificationOptionsRequest>() << hex("8301 06 00000000") + hex(defaultOptionsHex)
            << "SetUserPushNotificationOptionsRequest[requestId()=0, m_userPushNotificationOptions="
                   + UserPushNotificationOptions().toString() + "]";
        QTest::newRow("options response") << makeMessage<SetUserPushNotificationOptionsResponse>(7, ResponseError())
                                          << hex("8401 06 07000000 18 00000000")
                                          << "SetUserPushNotificationOptionsResponse[" + NoErrorText + "]";
    }
    void write() { MessageTableTest::write(); }

    void read_data()
    {
        MessageTableTest::addReadColumns();
        // A byte array does not pass for a String even when its bytes are valid text; the log
        // shows them as decimal numbers, 116 for 74.
        QTest::newRow("device token as bytes")
            << hex("df00 06 07000000 18 03000000 746f6b") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(3)[116, 111, 107]]\"",
                           "critical Cannot create SetVoIPDeviceTokenRequest from QByteArray"};
        // An empty token is valid. The extra Bool item 01 01 after it is ignored and is not
        // written back.
        QTest::newRow("empty device token") << hex("df00 06 07000000 1a 00000000 01 01")
                                            << hex("df00 06 07000000 1a 00000000") << QStringList();
        // The key sent with the wrong type is rejected, and the logged argument list replaces the
        // three characters by *** and their number. The plain dump used for other messages would
        // print the key here.
        QTest::newRow("encryption key as a text: masked in the dump")
            << hex("ea00 06 07000000 1a 03000000 6b6579") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[***(3)]]\"",
                           "critical Cannot create SetPushNotificationEncryptionKeyRequest from QByteArray"};
        // Empty option bytes are not an error: the defaults are used without a log line, and
        // writing the request spells them out.
        QTest::newRow("options empty: the defaults") << hex("8301 06 07000000 18 00000000")
                                                     << hex("8301 06 07000000") + hex(defaultOptionsHex)
                                                     << QStringList();
        // A single byte ff cannot be decoded as items. That is logged once, and the request goes
        // on with the default options, which are enabled, instead of being rejected.
        QTest::newRow("options that do not decode: the defaults")
            << hex("8301 06 07000000 18 01000000 ff") << hex("8301 06 07000000") + hex(defaultOptionsHex)
            << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
        // The statuses 3, 2, 3 become 2, 3, so the nested length falls from 10 to 9.
        QTest::newRow("options statuses sorted without duplicates")
            << hex("8301 06 07000000 18 0a000000 01 00 0c 03000000 03 02 03")
            << hex("8301 06 07000000 18 09000000 01 00 0c 02000000 02 03") << QStringList();
        // The defaults stand in for empty or broken bytes, not for a missing item, which rejects
        // the request.
        QTest::newRow("options missing")
            << hex("8301 06 07000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7]\"",
                           "critical Cannot create SetUserPushNotificationOptionsRequest from QByteArray"};
        // Reading mirrors writing: zero error bytes mean no error and log nothing.
        QTest::newRow("response with empty error bytes") << hex("e000 06 07000000 18 00000000")
                                                         << hex("e000 06 07000000 18 00000000") << QStringList();
    }
    void read() { MessageTableTest::read(); }
};

QTEST_GUILESS_MAIN(PushSettingMessagesTest)
#include "PushSettingMessagesTest.moc"
