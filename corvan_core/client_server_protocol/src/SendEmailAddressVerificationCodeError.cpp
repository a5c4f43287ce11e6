/*
 * Maps the outcome codes to their names and checks integers against the same table. A code missing
 * from the table is unknown to both directions, so a new enum value needs its entry here as well.
 */
#include "client_server_protocol/SendEmailAddressVerificationCodeError.h"

#include "EnumNames.h"

#include <QDebug>

namespace client_server_protocol {

namespace {
constexpr EnumNames::Entry<SendEmailAddressVerificationCodeError::Value> SendEmailAddressVerificationCodeErrorNames[] = {
    {SendEmailAddressVerificationCodeError::NoError, "NoError"},
    {SendEmailAddressVerificationCodeError::UserSelfRegistrationDisabled, "UserSelfRegistrationDisabled"},
    {SendEmailAddressVerificationCodeError::EmailAddressVerificationDisabled, "EmailAddressVerificationDisabled"},
    {SendEmailAddressVerificationCodeError::UsernameIsAlreadyInUse, "UsernameIsAlreadyInUse"},
    {SendEmailAddressVerificationCodeError::EmailAddressIsAlreadyInUse, "EmailAddressIsAlreadyInUse"},
    {SendEmailAddressVerificationCodeError::InvalidSmtpServerOptions, "InvalidSmtpServerOptions"},
    {SendEmailAddressVerificationCodeError::EmailSendingError, "EmailSendingError"},
    {SendEmailAddressVerificationCodeError::TimedOut, "TimedOut"},
    {SendEmailAddressVerificationCodeError::UnspecifiedError, "UnspecifiedError"},
};
// Entries have to stay in ascending order of value, or the build stops here.
static_assert(EnumNames::isAscending(SendEmailAddressVerificationCodeErrorNames));
} // namespace

SendEmailAddressVerificationCodeError SendEmailAddressVerificationCodeError::fromInt(int value)
{
    // With this table 6 gives EmailSendingError, while 9 has no entry, is logged and becomes
    // UnspecifiedError, which is 8.
    if (const auto *entry = EnumNames::find(SendEmailAddressVerificationCodeErrorNames, value))
        return entry->value;
    qCritical() << "Unhandled case:" << value;
    return UnspecifiedError;
}

QString SendEmailAddressVerificationCodeError::name() const
{
    if (const auto *entry = EnumNames::find(SendEmailAddressVerificationCodeErrorNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << toInt();
    // Reached only by a value cast to the enum from outside the table, as the constructor doesn't
    // check it. The number then stands in for the name.
    return QString::number(m_value);
}

} // namespace client_server_protocol
