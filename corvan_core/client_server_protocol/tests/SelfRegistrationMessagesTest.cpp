/*
 * Pins down the wire bytes, debug texts and parsing of the user self-registration messages, and
 * how their two error enums map to numbers and names. Each table test is a pair of slots: the
 * _data slot declares columns through a shared helper and adds rows, and Qt Test then runs the
 * matching slot once per row, which delegates to MessageTableTest or EnumClassTest. In the byte
 * strings a message starts with its two-byte type, low byte first, followed by tagged arguments:
 * 01 is Bool, 02 Int8, 06 Int32, 18 ByteArray and 1a String, the last two with a four-byte length.
 */
#include "client_server_protocol/CheckEmailAddressVerificationCodeRequest.h"
#include "client_server_protocol/CheckEmailAddressVerificationCodeResponse.h"
#include "client_server_protocol/IsUserNameAvailableRequest.h"
#include "client_server_protocol/IsUserNameAvailableResponse.h"
#include "client_server_protocol/SendEmailAddressVerificationCodeRequest.h"
#include "client_server_protocol/SendEmailAddressVerificationCodeResponse.h"
#include "client_server_protocol/UserSelfRegistrationRequest.h"
#include "client_server_protocol/UserSelfRegistrationRequirementsRequest.h"
#include "client_server_protocol/UserSelfRegistrationRequirementsResponse.h"
#include "client_server_protocol/UserSelfRegistrationResponse.h"

#include "EnumClassProbe.h"
#include "MessageTableTest.h"

using namespace client_server_protocol;

namespace {

// The keys must equal the enum names in the first column of fromInt_data and name_data, because
// those rows carry the enum as text and both tests are handed this table. The static local is
// built on the first call and lives until the program ends, so the returned reference stays valid.
const EnumClassProbes &selfRegistrationProbes()
{
    static const EnumClassProbes table{
        {QStringLiteral("UserSelfRegistrationError"), EnumClassProbe::of<UserSelfRegistrationError>()},
        {QStringLiteral("SendEmailAddressVerificationCodeError"),
         EnumClassProbe::of<SendEmailAddressVerificationCodeError>()},
    };
    return table;
}

} // namespace

class SelfRegistrationMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    // A row holds a message, the bytes it must serialize to and its debug text. The columns have
    // to be declared before the first row, because Qt Test checks the streamed values against them
    // in order.
    void write_data()
    {
        MessageTableTest::addWriteColumns();
        // Traced through: d400 is type 0x00d4, 06 07000000 is the Int32 request id 7, and 1a
        // 03000000 616e6e is a String of three bytes, ann.
        QTest::newRow("name check request: no request id in the text")
            << makeMessage<IsUserNameAvailableRequest>(7, QStringLiteral("ann"))
            << hex("d400 06 07000000 1a 03000000 616e6e") << "IsUserNameAvailableRequest[m_userName=ann]";
        // A default-constructed message still writes its full argument list, with id 0 and an
        // empty string. The text, not the bytes, marks it as null.
        QTest::newRow("null name check request") << makeMessage<IsUserNameAvailableRequest>()
                                                 << hex("d400 06 00000000 1a 00000000")
                                                 << "IsUserNameAvailableRequest[Null]";
        // The text includes NoErrorText, yet the bytes go straight from the id to the Bool: no
        // error item is written for this response.
        QTest::newRow("name check response") << makeMessage<IsUserNameAvailableResponse>(7, true)
                                             << hex("d500 06 07000000 01 01")
                                             << "IsUserNameAvailableResponse[" + NoErrorText
                                                    + ", m_isUserNameAvailable=true]";
        QTest::newRow("requirements request") << makeMessage<UserSelfRegistrationRequirementsRequest>(7)
                                              << hex("5c01 06 07000000")
                                              << "UserSelfRegistrationRequirementsRequest[requestId()=7]";
        QTest::newRow("requirements response")
            << makeMessage<UserSelfRegistrationRequirementsResponse>(7, true, false)
            << hex("5d01 06 07000000 01 01 01 00")
            << "UserSelfRegistrationRequirementsResponse[" + NoErrorText
                   + ", m_isUserSelfRegistrationEnabled=true, m_isEmailVerificationRequired=false]";
        // Password and code are written in full, but the text may show no more than their length,
        // 6 for both.
        QTest::newRow("registration: password by length, code masked")
            << makeMessage<UserSelfRegistrationRequest>(7, QStringLiteral("ann"), QStringLiteral("secret"),
                                                        QStringLiteral("a@b.c"), QStringLiteral("123456"))
            << hex("5e01 06 07000000 1a 03000000 616e6e 1a 06000000 736563726574 1a 05000000 6140622e63"
                   "1a 06000000 313233343536")
            << "UserSelfRegistrationRequest[requestId()=7, m_userName=ann, m_password.size()=6, "
               "m_emailAddress=a@b.c, m_verificationCode=***(6)]";
        // InvalidPassword travels as the Int8 3, so the enum's numbers are part of the protocol.
        // Inserting a member in the middle would change what the other side reads.
        QTest::newRow("registration response")
            << makeMessage<UserSelfRegistrationResponse>(7, UserSelfRegistrationError::InvalidPassword)
            << hex("5f01 06 07000000 02 03")
            << "UserSelfRegistrationResponse[" + NoErrorText + ", m_userSelfRegistrationError.name()=InvalidPassword]";
        QTest::newRow("null registration response") << makeMessage<UserSelfRegistrationResponse>()
                                                    << hex("5f01 06 00000000 02 00")
                                                    << "UserSelfRegistrationResponse[Null, m_userSelfRegistrationError.name()=NoError]";
        QTest::newRow("code request")
            << makeMessage<SendEmailAddressVerificationCodeRequest>(7, QStringLiteral("ann"), QStringLiteral("a@b.c"))
            << hex("6001 06 07000000 1a 03000000 616e6e 1a 05000000 6140622e63")
            << "SendEmailAddressVerificationCodeRequest[requestId()=7, m_userName=ann, m_emailAddress=a@b.c]";
        // The length 18 is hexadecimal for 24, the number of bytes in the error text. Outcome 6 is
        // EmailSendingError here but UnspecifiedError in UserSelfRegistrationError, so the numbers
        // of the two enums must not be mixed.
        QTest::newRow("code response with the mail error")
            << makeMessage<SendEmailAddressVerificationCodeResponse>(
                   7, SendEmailAddressVerificationCodeError::EmailSendingError,
                   QStringLiteral("SmtpClient::ErrorCode: 3"))
            << hex("6101 06 07000000 02 06 1a 18000000 536d7470436c69656e743a3a4572726f72436f64653a2033")
            << "SendEmailAddressVerificationCodeResponse[" + NoErrorText
                   + ", m_sendEmailAddressVerificationCodeError.name()=EmailSendingError, "
                     "m_errorString=SmtpClient::ErrorCode: 3]";
        QTest::newRow("code check: code masked")
            << makeMessage<CheckEmailAddressVerificationCodeRequest>(7, QStringLiteral("ann"), QStringLiteral("a@b.c"),
                                                                     QStringLiteral("123456"))
            << hex("6201 06 07000000 1a 03000000 616e6e 1a 05000000 6140622e63 1a 06000000 313233343536")
            << "CheckEmailAddressVerificationCodeRequest[requestId()=7, m_userName=ann, m_emailAddress=a@b.c, "
               "m_verificationCode=***(6)]";
        QTest::newRow("code check response") << makeMessage<CheckEmailAddressVerificationCodeResponse>(7, false)
                                             << hex("6301 06 07000000 01 00")
                                             << "CheckEmailAddressVerificationCodeResponse[" + NoErrorText
                                                    + ", m_isVerificationCodeValid=false]";
    }
    void write() { MessageTableTest::write(); }

    // A row holds the incoming bytes, the bytes expected when the parsed message is written again,
    // and the expected log lines. An empty second column stands for refused input; the last log
    // line of such a row says that the message cannot be created.
    void read_data()
    {
        MessageTableTest::addReadColumns();
        // An unknown Int8 does not reject the message. The 9 is logged and replaced by
        // UnspecifiedError, which is 6, so an unknown outcome still reads as a failure and not as
        // NoError.
        QTest::newRow("registration outcome 9 is UnspecifiedError")
            << hex("5f01 06 07000000 02 09") << hex("5f01 06 07000000 02 06")
            << QStringList{"critical Unhandled case: 9"};
        QTest::newRow("registration outcome -1 is UnspecifiedError")
            << hex("5f01 06 07000000 02 ff") << hex("5f01 06 07000000 02 06")
            << QStringList{"critical Unhandled case: -1"};
        QTest::newRow("registration outcome 6 as it is") << hex("5f01 06 07000000 02 06")
                                                         << hex("5f01 06 07000000 02 06") << QStringList();
        // The tag is checked as well as the value: 0 is a valid outcome, but as an Int32 it gets
        // the whole message refused.
        QTest::newRow("registration outcome as Int32")
            << hex("5f01 06 07000000 06 00000000") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int32:0]\"",
                           "critical Cannot create UserSelfRegistrationResponse from QByteArray"};
        QTest::newRow("code outcome 8 as it is") << hex("6101 06 07000000 02 08 1a 00000000")
                                                 << hex("6101 06 07000000 02 08 1a 00000000") << QStringList();
        // The substitute is 8 here, because UnspecifiedError has a different number in each enum.
        QTest::newRow("code outcome 9 is UnspecifiedError")
            << hex("6101 06 07000000 02 09 1a 00000000") << hex("6101 06 07000000 02 08 1a 00000000")
            << QStringList{"critical Unhandled case: 9"};
        QTest::newRow("code response without its error text")
            << hex("6101 06 07000000 02 00") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Int8:0]\"",
                           "critical Cannot create SendEmailAddressVerificationCodeResponse from QByteArray"};
        // Empty strings count as present arguments. The address and the code are both empty, and
        // the message still parses without a log line.
        QTest::newRow("registration with an empty code")
            << hex("5e01 06 07000000 1a 03000000 616e6e 1a 02000000 7077 1a 00000000 1a 00000000")
            << hex("5e01 06 07000000 1a 03000000 616e6e 1a 02000000 7077 1a 00000000 1a 00000000") << QStringList();
        // With the code missing, the argument list goes to the log. The third item is the password
        // and is masked down to its length, while the name and the address stay readable.
        QTest::newRow("registration of four arguments: password masked in the dump")
            << hex("5e01 06 07000000 1a 03000000 616e6e 1a 06000000 736563726574 1a 05000000 6140622e63")
            << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[ann], String[***(6)], String[a@b.c]]\"",
                           "critical Cannot create UserSelfRegistrationRequest from QByteArray"};
        QTest::newRow("code check with empty texts")
            << hex("6201 06 07000000 1a 00000000 1a 00000000 1a 00000000")
            << hex("6201 06 07000000 1a 00000000 1a 00000000 1a 00000000") << QStringList();
        // Masking goes by position and not by tag: the fourth item is hidden even though it
        // arrives as a ByteArray instead of a String.
        QTest::newRow("code check with the code as bytes: masked in the dump")
            << hex("6201 06 07000000 1a 00000000 1a 00000000 18 03000000 313233") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, String[], String[], ByteArray[***(3)]]\"",
                           "critical Cannot create CheckEmailAddressVerificationCodeRequest from QByteArray"};
        // Surplus arguments are dropped: the Bool and the Int32 behind the id are gone when the
        // message is written again. A sender can thus append arguments to this request without
        // breaking this reader.
        QTest::newRow("requirements request with further arguments")
            << hex("5c01 06 07000000 01 01 06 05000000") << hex("5c01 06 07000000") << QStringList();
        // The same three bytes under the ByteArray tag are no substitute for a String. The user
        // name is not masked, so the dump lists them in decimal.
        QTest::newRow("name check with the name as bytes")
            << hex("d400 06 07000000 18 03000000 616e6e") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, ByteArray(3)[97, 110, 110]]\"",
                           "critical Cannot create IsUserNameAvailableRequest from QByteArray"};
        QTest::newRow("requirements response missing a switch")
            << hex("5d01 06 07000000 01 01") << QByteArray()
            << QStringList{"critical Wrong args: \"ArgList[Int32:7, Bool:true]\"",
                           "critical Cannot create UserSelfRegistrationRequirementsResponse from QByteArray"};
    }
    void read() { MessageTableTest::read(); }

    void fromInt_data()
    {
        EnumClassTest::addFromIntColumns();
        QTest::newRow("registration 0") << "UserSelfRegistrationError" << 0 << 0 << QStringList();
        QTest::newRow("registration 5") << "UserSelfRegistrationError" << 5 << 5 << QStringList();
        QTest::newRow("registration 6") << "UserSelfRegistrationError" << 6 << 6 << QStringList();
        QTest::newRow("registration 7") << "UserSelfRegistrationError" << 7 << 6
                                        << QStringList{"critical Unhandled case: 7"};
        // Narrowed to eight bits, 256 would become 0, which is NoError. Expecting 6 and the full
        // number in the log keeps the range check ahead of any narrowing.
        QTest::newRow("registration 256") << "UserSelfRegistrationError" << 256 << 6
                                          << QStringList{"critical Unhandled case: 256"};
        QTest::newRow("code 7") << "SendEmailAddressVerificationCodeError" << 7 << 7 << QStringList();
        QTest::newRow("code 8") << "SendEmailAddressVerificationCodeError" << 8 << 8 << QStringList();
        QTest::newRow("code -3") << "SendEmailAddressVerificationCodeError" << -3 << 8
                                 << QStringList{"critical Unhandled case: -3"};
    }
    void fromInt() { EnumClassTest::fromInt(selfRegistrationProbes()); }

    // Unlike fromInt, name() does not replace an unknown value: 7 yields the text "7" and a log
    // line, not UnspecifiedError. Debug texts therefore keep the number that was really held.
    void name_data()
    {
        EnumClassTest::addNameColumns();
        QTest::newRow("registration 4") << "UserSelfRegistrationError" << 4 << "EmailAddressVerificationFailed"
                                        << QStringList();
        QTest::newRow("registration 6") << "UserSelfRegistrationError" << 6 << "UnspecifiedError" << QStringList();
        QTest::newRow("registration 7") << "UserSelfRegistrationError" << 7 << "7"
                                        << QStringList{"critical Unexpected m_value: 7"};
        QTest::newRow("code 3") << "SendEmailAddressVerificationCodeError" << 3 << "UsernameIsAlreadyInUse"
                                << QStringList();
        QTest::newRow("code 7") << "SendEmailAddressVerificationCodeError" << 7 << "TimedOut" << QStringList();
        QTest::newRow("code 9") << "SendEmailAddressVerificationCodeError" << 9 << "9"
                                << QStringList{"critical Unexpected m_value: 9"};
    }
    void name() { EnumClassTest::name(selfRegistrationProbes()); }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(SelfRegistrationMessagesTest)
#include "SelfRegistrationMessagesTest.moc"
