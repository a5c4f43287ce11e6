#pragma once

#include <QList>
#include <QString>

#include <compare>

// The fields of a user's profile: keys 1-16 of its byte encoding. Undefined
// and UserAvatar lie outside the encoding and serve the directory field mapping.
class UserPropertyKey
{
public:
    enum Value : qint16 {
        Undefined = 0,
        Title = 1,
        FirstName = 2,
        MiddleName = 3,
        LastName = 4,
        Nickname = 5,
        DateOfBirth = 6,
        JobTitle = 7,
        JobDepartment = 8,
        JobDescription = 9,
        PhoneNumbers = 10,
        EmailAddresses = 11,
        SocialProfileUrls = 12,
        PostalAddresses = 13,
        PersonalGlobalPermissions = 14,
        IsUserForcedToChangeItsPassword = 15,
        IsUserFromDirectoryServer = 16,
        UserAvatar = 17,
    };

    constexpr UserPropertyKey(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Undefined.
    static UserPropertyKey fromInt(int value);
    static const QList<UserPropertyKey> &allValues();

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(UserPropertyKey, UserPropertyKey) = default;

private:
    Value m_value;
};
