/*
 * Makes a record with a new code and the steady time, and compares typed values with it.
 */
#include "EmailAddressVerificationData.h"

#include "ByteArrayUtil.h"
#include "GreenTimer.h"

namespace network_message_processor_impl {

EmailAddressVerificationData::EmailAddressVerificationData(const QString &userName, const QString &emailAddress)
    : m_isNull(false)
    , m_userName(userName)
    , m_emailAddress(emailAddress)
    , m_verificationCode(generateVerificationCode())
    , m_createdSteadyMillis(GreenTimer::threadSteadyClockNow())
{
}

QString EmailAddressVerificationData::generateVerificationCode()
{
    // Each byte gives two digits: the bytes 0x0a 0xff would read 0AFF.
    return QString::fromLatin1(ByteArrayUtil::generateRandomBytes(8).toHex().toUpper());
}

// The null test is needed because a null record holds empty strings, which three empty inputs
// would equal. User name and address must agree in letter case too; the code goes through the
// constant-time comparison, so that the time taken does not tell how much of a guess was right.
bool EmailAddressVerificationData::matches(const QString &userName, const QString &emailAddress,
                                           const QString &verificationCode) const
{
    // Anyone may ask before logging in, as often as he likes.
    return !m_isNull && m_userName == userName && m_emailAddress == emailAddress
           && ByteArrayUtil::equalsInConstantTime(m_verificationCode.toUtf8(), verificationCode.toUtf8());
}

} // namespace network_message_processor_impl
