#pragma once

#include "GlobalPermissions.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// A user's profile. No null state. Its byte form is keyed by UserPropertyKey
// and is stored and sent as it is.
class UserProperties
{
public:
    UserProperties() = default;
    UserProperties(const QString &title, const QString &firstName, const QString &middleName,
                   const QString &lastName, const QString &nickname, const QDate &dateOfBirth,
                   const QString &jobTitle, const QString &jobDepartment, const QString &jobDescription,
                   const QStringList &phoneNumbers, const QStringList &emailAddresses,
                   const QStringList &socialProfileUrls, const QStringList &postalAddresses,
                   const GlobalPermissions &personalGlobalPermissions, bool isUserForcedToChangeItsPassword,
                   bool isUserFromDirectoryServer);

    const QString &title() const { return m_title; }
    const QString &firstName() const { return m_firstName; }
    const QString &middleName() const { return m_middleName; }
    const QString &lastName() const { return m_lastName; }
    const QString &nickname() const { return m_nickname; }
    const QDate &dateOfBirth() const { return m_dateOfBirth; }
    const QString &jobTitle() const { return m_jobTitle; }
    const QString &jobDepartment() const { return m_jobDepartment; }
    const QString &jobDescription() const { return m_jobDescription; }
    const QStringList &phoneNumbers() const { return m_phoneNumbers; }
    const QStringList &emailAddresses() const { return m_emailAddresses; }
    const QStringList &socialProfileUrls() const { return m_socialProfileUrls; }
    const QStringList &postalAddresses() const { return m_postalAddresses; }
    const GlobalPermissions &personalGlobalPermissions() const { return m_personalGlobalPermissions; }
    bool isUserForcedToChangeItsPassword() const { return m_isUserForcedToChangeItsPassword; }
    bool isUserFromDirectoryServer() const { return m_isUserFromDirectoryServer; }

    // The first e-mail address, empty when there is none.
    const QString &emailAddress() const;
    // Makes the given text the only e-mail address, also when it is empty.
    void setEmailAddress(const QString &emailAddress);
    void setUserForcedToChangeItsPassword(bool isForced) { m_isUserForcedToChangeItsPassword = isForced; }
    void setUserFromDirectoryServer(bool isFromDirectory) { m_isUserFromDirectoryServer = isFromDirectory; }

    QByteArray toByteArray() const;
    // Unreadable bytes give the defaults; a missing key gives its default.
    static UserProperties fromByteArray(const QByteArray &bytes);

    QString toString() const;

    friend bool operator==(const UserProperties &, const UserProperties &) = default;

private:
    QString m_title;
    QString m_firstName;
    QString m_middleName;
    QString m_lastName;
    QString m_nickname;
    QDate m_dateOfBirth;
    QString m_jobTitle;
    QString m_jobDepartment;
    QString m_jobDescription;
    QStringList m_phoneNumbers;
    QStringList m_emailAddresses;
    QStringList m_socialProfileUrls;
    QStringList m_postalAddresses;
    GlobalPermissions m_personalGlobalPermissions;
    bool m_isUserForcedToChangeItsPassword = false;
    bool m_isUserFromDirectoryServer = false;
};
