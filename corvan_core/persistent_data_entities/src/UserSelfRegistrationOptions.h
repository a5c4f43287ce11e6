#pragma once

#include <QByteArray>
#include <QString>

// Whether people may create their own accounts, and whether they must
// confirm their e-mail address first. The null record is written like any other.
class UserSelfRegistrationOptions
{
public:
    UserSelfRegistrationOptions() = default;
    UserSelfRegistrationOptions(bool isUserSelfRegistrationEnabled, bool isEmailVerificationRequired);

    static const UserSelfRegistrationOptions &defaultOptions();

    // The null record, after one critical line, when the blob cannot be read.
    static UserSelfRegistrationOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    bool isUserSelfRegistrationEnabled() const { return m_isUserSelfRegistrationEnabled; }
    bool isEmailVerificationRequired() const { return m_isEmailVerificationRequired; }

    QString toString() const;

private:
    bool m_isNull = true;
    bool m_isUserSelfRegistrationEnabled = false;
    bool m_isEmailVerificationRequired = false;
};
