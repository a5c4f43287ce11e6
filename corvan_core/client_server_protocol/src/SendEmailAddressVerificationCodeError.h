#pragma once

#include <QString>

#include <compare>

namespace client_server_protocol {

// The outcome of a request for an e-mail verification code.
class SendEmailAddressVerificationCodeError
{
public:
    enum Value : qint8 {
        NoError = 0,
        UserSelfRegistrationDisabled = 1,
        EmailAddressVerificationDisabled = 2,
        UsernameIsAlreadyInUse = 3,
        EmailAddressIsAlreadyInUse = 4,
        InvalidSmtpServerOptions = 5,
        EmailSendingError = 6,
        TimedOut = 7,
        UnspecifiedError = 8,
    };

    constexpr SendEmailAddressVerificationCodeError(Value value) : m_value(value) {}

    // Any other integer is logged and becomes UnspecifiedError.
    static SendEmailAddressVerificationCodeError fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(SendEmailAddressVerificationCodeError, SendEmailAddressVerificationCodeError) = default;

private:
    Value m_value;
};

} // namespace client_server_protocol
