#include "UserProperties.h"

#include "ArgMap.h"
#include "DebugTextUtil.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"
#include "UserPropertyKey.h"

#include <limits>

namespace {

// The date as its Julian day number, -1 for the invalid date. A day number
// that does not fit the 32-bit field is written as the invalid date rather
// than cut to a wrong one.
qint32 julianDayOrMinusOne(const QDate &date)
{
    if (!date.isValid())
        return -1;
    const qint64 day = date.toJulianDay();
    if (day < std::numeric_limits<qint32>::min() || day > std::numeric_limits<qint32>::max())
        return -1;
    return static_cast<qint32>(day);
}

} // namespace

UserProperties::UserProperties(const QString &title, const QString &firstName, const QString &middleName,
                               const QString &lastName, const QString &nickname, const QDate &dateOfBirth,
                               const QString &jobTitle, const QString &jobDepartment, const QString &jobDescription,
                               const QStringList &phoneNumbers, const QStringList &emailAddresses,
                               const QStringList &socialProfileUrls, const QStringList &postalAddresses,
                               const GlobalPermissions &personalGlobalPermissions,
                               bool isUserForcedToChangeItsPassword, bool isUserFromDirectoryServer)
    : m_title(title)
    , m_firstName(firstName)
    , m_middleName(middleName)
    , m_lastName(lastName)
    , m_nickname(nickname)
    , m_dateOfBirth(dateOfBirth)
    , m_jobTitle(jobTitle)
    , m_jobDepartment(jobDepartment)
    , m_jobDescription(jobDescription)
    , m_phoneNumbers(phoneNumbers)
    , m_emailAddresses(emailAddresses)
    , m_socialProfileUrls(socialProfileUrls)
    , m_postalAddresses(postalAddresses)
    , m_personalGlobalPermissions(personalGlobalPermissions)
    , m_isUserForcedToChangeItsPassword(isUserForcedToChangeItsPassword)
    , m_isUserFromDirectoryServer(isUserFromDirectoryServer)
{
}

const QString &UserProperties::emailAddress() const
{
    static const QString empty;
    return m_emailAddresses.isEmpty() ? empty : m_emailAddresses.constFirst();
}

void UserProperties::setEmailAddress(const QString &emailAddress)
{
    m_emailAddresses = QStringList{emailAddress};
}

QByteArray UserProperties::toByteArray() const
{
    ArgMap map;
    map.setString(UserPropertyKey::Title, m_title);
    map.setString(UserPropertyKey::FirstName, m_firstName);
    map.setString(UserPropertyKey::MiddleName, m_middleName);
    map.setString(UserPropertyKey::LastName, m_lastName);
    map.setString(UserPropertyKey::Nickname, m_nickname);
    map.setInt32(UserPropertyKey::DateOfBirth, julianDayOrMinusOne(m_dateOfBirth));
    map.setString(UserPropertyKey::JobTitle, m_jobTitle);
    map.setString(UserPropertyKey::JobDepartment, m_jobDepartment);
    map.setString(UserPropertyKey::JobDescription, m_jobDescription);
    map.setStringList(UserPropertyKey::PhoneNumbers, m_phoneNumbers);
    map.setStringList(UserPropertyKey::EmailAddresses, m_emailAddresses);
    map.setStringList(UserPropertyKey::SocialProfileUrls, m_socialProfileUrls);
    map.setStringList(UserPropertyKey::PostalAddresses, m_postalAddresses);
    map.setByteArray(UserPropertyKey::PersonalGlobalPermissions, m_personalGlobalPermissions.toByteArray());
    map.setBool(UserPropertyKey::IsUserForcedToChangeItsPassword, m_isUserForcedToChangeItsPassword);
    map.setBool(UserPropertyKey::IsUserFromDirectoryServer, m_isUserFromDirectoryServer);
    return map.toByteArray();
}

UserProperties UserProperties::fromByteArray(const QByteArray &bytes)
{
    UserProperties result;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return result;
    result.m_title = map.getString(UserPropertyKey::Title, QString());
    result.m_firstName = map.getString(UserPropertyKey::FirstName, QString());
    result.m_middleName = map.getString(UserPropertyKey::MiddleName, QString());
    result.m_lastName = map.getString(UserPropertyKey::LastName, QString());
    result.m_nickname = map.getString(UserPropertyKey::Nickname, QString());
    // A missing key reads as day 0 (a valid date); only -1 is "no date".
    const qint32 julianDay = map.getInt32(UserPropertyKey::DateOfBirth, 0);
    result.m_dateOfBirth = julianDay == -1 ? QDate() : QDate::fromJulianDay(julianDay);
    result.m_jobTitle = map.getString(UserPropertyKey::JobTitle, QString());
    result.m_jobDepartment = map.getString(UserPropertyKey::JobDepartment, QString());
    result.m_jobDescription = map.getString(UserPropertyKey::JobDescription, QString());
    result.m_phoneNumbers = map.getStringList(UserPropertyKey::PhoneNumbers, QStringList());
    result.m_emailAddresses = map.getStringList(UserPropertyKey::EmailAddresses, QStringList());
    result.m_socialProfileUrls = map.getStringList(UserPropertyKey::SocialProfileUrls, QStringList());
    result.m_postalAddresses = map.getStringList(UserPropertyKey::PostalAddresses, QStringList());
    result.m_personalGlobalPermissions = GlobalPermissions::fromByteArrayOrDefault(
        map.getByteArray(UserPropertyKey::PersonalGlobalPermissions, QByteArray()));
    result.m_isUserForcedToChangeItsPassword = map.getBool(UserPropertyKey::IsUserForcedToChangeItsPassword, false);
    result.m_isUserFromDirectoryServer = map.getBool(UserPropertyKey::IsUserFromDirectoryServer, false);
    return result;
}

QString UserProperties::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserProperties::toString")));
    builder.add(QStringLiteral("m_title"), m_title);
    builder.add(QStringLiteral("m_firstName"), m_firstName);
    builder.add(QStringLiteral("m_middleName"), m_middleName);
    builder.add(QStringLiteral("m_lastName"), m_lastName);
    builder.add(QStringLiteral("m_nickname"), m_nickname);
    builder.add(QStringLiteral("m_dateOfBirth.toString()"), m_dateOfBirth.toString());
    builder.add(QStringLiteral("m_jobTitle"), m_jobTitle);
    builder.add(QStringLiteral("m_jobDepartment"), m_jobDepartment);
    builder.add(QStringLiteral("m_jobDescription"), m_jobDescription);
    builder.add(QStringLiteral("m_phoneNumbers"), DebugTextUtil::stringList(m_phoneNumbers));
    builder.add(QStringLiteral("m_emailAddresses"), DebugTextUtil::stringList(m_emailAddresses));
    builder.add(QStringLiteral("m_socialProfileUrls"), DebugTextUtil::stringList(m_socialProfileUrls));
    builder.add(QStringLiteral("m_postalAddresses"), DebugTextUtil::stringList(m_postalAddresses));
    builder.add(QStringLiteral("m_personalGlobalPermissions.toString()"), m_personalGlobalPermissions.toString());
    builder.addBool(QStringLiteral("m_isUserForcedToChangeItsPassword"), m_isUserForcedToChangeItsPassword);
    builder.addBool(QStringLiteral("m_isUserFromDirectoryServer"), m_isUserFromDirectoryServer);
    return builder.toString();
}
