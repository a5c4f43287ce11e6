/*
 * Checks and names result codes through one table, which find searches by number for both fromInt
 * and name. A code added to the enum therefore needs a row here as well: without one, fromInt
 * refuses the number and name falls back to its digits.
 */
#include "LdapResultCode.h"

#include <QDebug>

namespace {

// Pairs a code with a string literal, so the name pointer stays valid for the whole run.
struct Entry
{
    LdapResultCode::Value value;
    const char *name;
};

// The gaps are deliberate: 9, 15 and 35, for example, have no row, and so fromInt refuses them.
constexpr Entry Names[] = {
    {LdapResultCode::Success, "Success"},
    {LdapResultCode::OperationsError, "OperationsError"},
    {LdapResultCode::ProtocolError, "ProtocolError"},
    {LdapResultCode::TimeLimitExceeded, "TimeLimitExceeded"},
    {LdapResultCode::SizeLimitExceeded, "SizeLimitExceeded"},
    {LdapResultCode::CompareFalse, "CompareFalse"},
    {LdapResultCode::CompareTrue, "CompareTrue"},
    {LdapResultCode::AuthMethodNotSupported, "AuthMethodNotSupported"},
    {LdapResultCode::StrongerAuthRequired, "StrongerAuthRequired"},
    {LdapResultCode::Referral, "Referral"},
    {LdapResultCode::AdminLimitExceeded, "AdminLimitExceeded"},
    {LdapResultCode::UnavailableCriticalExtension, "UnavailableCriticalExtension"},
    {LdapResultCode::ConfidentialityRequired, "ConfidentialityRequired"},
    {LdapResultCode::SaslBindInProgress, "SaslBindInProgress"},
    {LdapResultCode::NoSuchAttribute, "NoSuchAttribute"},
    {LdapResultCode::UndefinedAttributeType, "UndefinedAttributeType"},
    {LdapResultCode::InappropriateMatching, "InappropriateMatching"},
    {LdapResultCode::ConstraintViolation, "ConstraintViolation"},
    {LdapResultCode::AttributeOrValueExists, "AttributeOrValueExists"},
    {LdapResultCode::InvalidAttributeSyntax, "InvalidAttributeSyntax"},
    {LdapResultCode::NoSuchObject, "NoSuchObject"},
    {LdapResultCode::AliasProblem, "AliasProblem"},
    {LdapResultCode::InvalidDNSyntax, "InvalidDNSyntax"},
    {LdapResultCode::AliasDereferencingProblem, "AliasDereferencingProblem"},
    {LdapResultCode::InappropriateAuthentication, "InappropriateAuthentication"},
    {LdapResultCode::InvalidCredentials, "InvalidCredentials"},
    {LdapResultCode::InsufficientAccessRights, "InsufficientAccessRights"},
    {LdapResultCode::Busy, "Busy"},
    {LdapResultCode::Unavailable, "Unavailable"},
    {LdapResultCode::UnwillingToPerform, "UnwillingToPerform"},
    {LdapResultCode::LoopDetect, "LoopDetect"},
    {LdapResultCode::NamingViolation, "NamingViolation"},
    {LdapResultCode::ObjectClassViolation, "ObjectClassViolation"},
    {LdapResultCode::NotAllowedOnNonLeaf, "NotAllowedOnNonLeaf"},
    {LdapResultCode::NotAllowedOnRDN, "NotAllowedOnRDN"},
    {LdapResultCode::EntryAlreadyExists, "EntryAlreadyExists"},
    {LdapResultCode::ObjectClassModsProhibited, "ObjectClassModsProhibited"},
    {LdapResultCode::AffectsMultipleDSAs, "AffectsMultipleDSAs"},
    {LdapResultCode::Other, "Other"},
};

// Compared at full width, so 256 + 49 never matches InvalidCredentials.
const Entry *find(qint64 number)
{
    for (const Entry &entry : Names) {
        if (qint64(entry.value) == number)
            return &entry;
    }
    return nullptr;
}

} // namespace

bool LdapResultCode::fromInt(int value, LdapResultCode *target)
{
    // A negative number matches no row, since the table holds only values from 0 to 80.
    const Entry *entry = find(value);
    if (!entry) {
        // The target is not touched on this path, so a caller can preset a fallback there.
        qCritical() << "Unexpected value:" << value;
        return false;
    }
    *target = entry->value;
    return true;
}

// The fallback is reached only by a value cast from a number without a row: Value(9) gives "9",
// and toString then gives "9 (9)".
QString LdapResultCode::name() const
{
    if (const Entry *entry = find(m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << int(m_value);
    return QString::number(int(m_value));
}

QString LdapResultCode::toString() const
{
    return name() + QStringLiteral(" (") + QString::number(int(m_value)) + QLatin1Char(')');
}
