#pragma once

#include <QString>

// A resultCode of the directory protocol. Only the codes the protocol
// defines are members; fromInt refuses the unused and reserved numbers.
class LdapResultCode
{
public:
    enum Value : quint8 {
        Success = 0,
        OperationsError = 1,
        ProtocolError = 2,
        TimeLimitExceeded = 3,
        SizeLimitExceeded = 4,
        CompareFalse = 5,
        CompareTrue = 6,
        AuthMethodNotSupported = 7,
        StrongerAuthRequired = 8,
        Referral = 10,
        AdminLimitExceeded = 11,
        UnavailableCriticalExtension = 12,
        ConfidentialityRequired = 13,
        SaslBindInProgress = 14,
        NoSuchAttribute = 16,
        UndefinedAttributeType = 17,
        InappropriateMatching = 18,
        ConstraintViolation = 19,
        AttributeOrValueExists = 20,
        InvalidAttributeSyntax = 21,
        NoSuchObject = 32,
        AliasProblem = 33,
        InvalidDNSyntax = 34,
        AliasDereferencingProblem = 36,
        InappropriateAuthentication = 48,
        InvalidCredentials = 49,
        InsufficientAccessRights = 50,
        Busy = 51,
        Unavailable = 52,
        UnwillingToPerform = 53,
        LoopDetect = 54,
        NamingViolation = 64,
        ObjectClassViolation = 65,
        NotAllowedOnNonLeaf = 66,
        NotAllowedOnRDN = 67,
        EntryAlreadyExists = 68,
        ObjectClassModsProhibited = 69,
        AffectsMultipleDSAs = 71,
        Other = 80,
    };

    constexpr LdapResultCode(Value value) : m_value(value) {}

    // Stores a member value and returns true; any other number is logged
    // and leaves target as it was.
    static bool fromInt(int value, LdapResultCode *target);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;
    // The name and the number, e.g. "InvalidCredentials (49)".
    QString toString() const;

    friend constexpr bool operator==(LdapResultCode a, LdapResultCode b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(LdapResultCode a, LdapResultCode b) { return a.m_value != b.m_value; }

private:
    Value m_value;
};
