#pragma once

#include "LdapAttribute.h"
#include "UserProperties.h"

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
    // passwordHash is the one to store: the stored one of an existing user,
    // or that of the password typed at a directory login.
    DirectoryServerUserSynchronizerUtil(Engine *engine, const QString &userName, const QString &passwordHash,
                                        const QList<LdapAttribute> &attributes);

    // False, logged, when the name is no valid user name or belongs to a
    // local user who did not come from the directory.
    bool sync();
    void createOrUpdateUser();
    // The stored profile (the defaults for a new user) with every mapped
    // field replaced from the entry, also by an empty value.
    UserProperties buildUserProperties();
    void syncUserPicture();
    // The first attribute of that name in any letter case; null when none.
    LdapAttribute attributeByName(const QString &name) const;
    static LdapAttribute attributeByName(const QList<LdapAttribute> &attributes, const QString &name);

    // The attributes a search for users asks for: the login name's first,
    // then the mapped ones.
    static QStringList ldapAttributeNames(Engine *engine);

private:
    Engine *m_engine;
    QString m_userName;
    QString m_passwordHash;
    QList<LdapAttribute> m_attributes;
};
