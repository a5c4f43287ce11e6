#pragma once

#include <QString>

// The character classes of the strength estimator; together they are the
// 94 printable ASCII characters 0x21 to 0x7E.
extern const QString digitCharacters;
extern const QString upperCaseCharacters;
extern const QString lowerCaseCharacters;
extern const QString specialCharacters;

// Estimated strength of a password, from Unacceptable (0) to VeryStrong (5).
class PasswordStrength
{
public:
    enum Value { Unacceptable = 0, VeryWeak = 1, Weak = 2, Reasonable = 3, Strong = 4, VeryStrong = 5 };

    PasswordStrength(Value value) : m_value(value) {}
    // Stores the value as it is, also one outside the list.
    explicit PasswordStrength(int value) : m_value(value) {}

    // Any value outside the list gives Unacceptable.
    static PasswordStrength fromInt(int value);
    // One level per 15 bits of estimated entropy, at least VeryWeak and at
    // most VeryStrong.
    static PasswordStrength fromPassword(const QString &password);
    // n * log2(pool): n counts the units after runs of equal neighbours are
    // collapsed, pool is the size of the character classes used.
    static double entropyBits(const QString &password);

    int value() const { return m_value; }
    QString name() const;
    QString color() const;
    QString localizedName() const;

    friend bool operator==(PasswordStrength a, PasswordStrength b) { return a.m_value == b.m_value; }
    friend bool operator!=(PasswordStrength a, PasswordStrength b) { return a.m_value != b.m_value; }

private:
    qint32 m_value;
};
