#pragma once

#include <QString>

namespace network_message_processor_impl {

// One pending e-mail verification code: the user name it was asked for, the
// address it was mailed to and when it was made. The null record stands for
// no pending code.
class EmailAddressVerificationData
{
public:
    EmailAddressVerificationData() = default;
    // Draws a new code from the system's secure generator and stamps the
    // steady clock's time.
    EmailAddressVerificationData(const QString &userName, const QString &emailAddress);

    // 16 hexadecimal digits in upper case, from 8 random bytes.
    static QString generateVerificationCode();

    // True when the code is pending for exactly this user name, address
    // and code.
    bool matches(const QString &userName, const QString &emailAddress, const QString &verificationCode) const;

    bool m_isNull = true;
    QString m_userName;
    QString m_emailAddress;
    QString m_verificationCode;
    // By the steady clock: the code's life is a duration, which a step of
    // the system time must not end early or stretch.
    qint64 m_createdSteadyMillis = 0;
};

} // namespace network_message_processor_impl
