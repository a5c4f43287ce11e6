/*
 * Keeps a map from user property to directory attribute name and converts it to a run of key and
 * name pairs and back. Both defaultMapping() and fromByteArray() start from the constructor's full
 * set of keys and overwrite names in it, so a key they do not set keeps an empty name.
 * toByteArray() then writes the unset keys as well.
 */
#include "DirectoryFieldMapping.h"

#include "ArgReader.h"

#include <QDebug>

DirectoryFieldMapping::DirectoryFieldMapping()
{
    for (UserPropertyKey key : supportedKeys())
        m_keyToAttributeName.insert(key, QString());
}

DirectoryFieldMapping DirectoryFieldMapping::defaultMapping()
{
    // Title, DateOfBirth, JobDescription and SocialProfileUrls get no name below, so by default
    // they are not taken from the directory.
    DirectoryFieldMapping mapping;
    mapping.m_keyToAttributeName.insert(UserPropertyKey::FirstName, QStringLiteral("givenName"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::MiddleName, QStringLiteral("initials"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::LastName, QStringLiteral("sn"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::Nickname, QStringLiteral("displayName"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::JobTitle, QStringLiteral("title"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::JobDepartment, QStringLiteral("department"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::PhoneNumbers, QStringLiteral("telephoneNumber"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::EmailAddresses, QStringLiteral("mail"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::PostalAddresses, QStringLiteral("streetAddress"));
    mapping.m_keyToAttributeName.insert(UserPropertyKey::UserAvatar, QStringLiteral("thumbnailPhoto"));
    return mapping;
}

const QList<UserPropertyKey> &DirectoryFieldMapping::supportedKeys()
{
    // Built once, on first use, so the returned reference stays valid for later callers. A key
    // added here also enters each newly constructed map, with an empty name.
    static const QList<UserPropertyKey> keys{
        UserPropertyKey::FirstName,      UserPropertyKey::MiddleName,     UserPropertyKey::LastName,
        UserPropertyKey::Title,          UserPropertyKey::UserAvatar,     UserPropertyKey::Nickname,
        UserPropertyKey::DateOfBirth,    UserPropertyKey::JobTitle,       UserPropertyKey::JobDepartment,
        UserPropertyKey::JobDescription, UserPropertyKey::PhoneNumbers,   UserPropertyKey::EmailAddresses,
        UserPropertyKey::SocialProfileUrls, UserPropertyKey::PostalAddresses,
    };
    return keys;
}

QString DirectoryFieldMapping::attributeName(UserPropertyKey key) const
{
    // QMap::value() gives an empty string for a missing key, so callers cannot tell an unsupported
    // key from an unmapped one.
    return m_keyToAttributeName.value(key);
}

DirectoryFieldMapping DirectoryFieldMapping::fromByteArray(const QByteArray &bytes)
{
    DirectoryFieldMapping result;
    ArgReader reader(bytes);
    while (reader.hasNext()) {
        const UserPropertyKey key = UserPropertyKey::fromInt(reader.readInt16());
        const QString name = reader.readString();
        // Checked before the insert, so a pair that could not be read in full is not stored.
        if (reader.hasError())
            break;
        result.m_keyToAttributeName.insert(key, name);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        // Returns a fresh object because result may already hold pairs read before the error.
        return DirectoryFieldMapping();
    }
    return result;
}

QByteArray DirectoryFieldMapping::toByteArray() const
{
    ArgList args;
    // QMap iterates in ascending key order, so the pairs are written in the same order however
    // they were inserted.
    for (auto it = m_keyToAttributeName.cbegin(); it != m_keyToAttributeName.cend(); ++it) {
        args.appendInt16(it.key().value());
        args.appendString(it.value());
    }
    return args.bytes();
}

QString DirectoryFieldMapping::toString() const
{
    QStringList entries;
    for (auto it = m_keyToAttributeName.cbegin(); it != m_keyToAttributeName.cend(); ++it)
        entries.append(it.key().name() + QLatin1Char('=') + it.value());
    return QStringLiteral("DirectoryFieldMapping[") + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}
