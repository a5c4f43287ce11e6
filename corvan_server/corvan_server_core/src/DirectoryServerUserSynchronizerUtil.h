#pragma once

#include "LdapAttribute.h"
#include "UserProperties.h"
#include "UserPropertyKey.h"

#include <QList>
#include <QString>
#include <QStringList>

class Engine;

// Creates or updates the local user of one directory entry: name, password
// hash, the profile fields of the administrators' field mapping and the
// picture. A local user that did not come from the directory is never
// touched. Attribute names match in any letter case, as in the directory.
class DirectoryServerUserSynchronizerUtil
{
public:
    // The bounds a client's own picture and profile are held to: a
    // directory value is no more trusted than a client's.
    static constexpr qint64 MaxPictureBytes = 4194304;
    // The profile record in its byte form.
    static constexpr qint64 MaxProfileBytes = 65536;
    // A name from the directory as a log line shows it: a long one by its
    // start and its length.
    static QString nameForLog(const QString &name);

    // passwordHash is the one to store: the stored one of an existing user,
    // or that of the password typed at a directory login.
    DirectoryServerUserSynchronizerUtil(Engine *engine, const QString &userName, const QString &passwordHash,
                                        const QList<LdapAttribute> &attributes);

    // False, logged, when the name is no valid user name or belongs to a
    // local user who did not come from the directory.
    bool sync();
    void createOrUpdateUser();
    // The stored profile (the defaults for a new user) with every mapped
    // field replaced from the entry, also by an empty value. While the
    // record is over MaxProfileBytes, its largest field from the entry is
    // left empty, as if the entry lacked it, and logged: a value cut short
    // (a phone number, an address, a link) would be wrong and look right.
    UserProperties buildUserProperties();
    // A picture over MaxPictureBytes is not stored: logged, and the stored
    // one goes, as for an entry without a picture.
    void syncUserPicture();
    // The first attribute of that name in any letter case; null when none.
    LdapAttribute attributeByName(const QString &name) const;
    static LdapAttribute attributeByName(const QList<LdapAttribute> &attributes, const QString &name);

    // The attributes a search for users asks for: the login name's first,
    // then the mapped ones.
    static QStringList ldapAttributeNames(Engine *engine);

private:
    // As buildUserProperties, with the skipped keys' fields left empty.
    UserProperties buildUserProperties(const UserProperties &stored, const QList<UserPropertyKey> &skipped) const;

    Engine *m_engine;
    QString m_userName;
    QString m_passwordHash;
    QList<LdapAttribute> m_attributes;
};
