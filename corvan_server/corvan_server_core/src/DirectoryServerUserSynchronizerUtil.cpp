/*
 * Copies one directory entry into the server's own user store, first the user record, then the
 * picture. Everything starts at sync(), which turns away an invalid name or a local account before
 * anything is written; the steps after it rely on that. The profile is the stored one overlaid
 * with the mapped attributes, rebuilt with fields left out for as long as it is too large. Users
 * and the field mapping are read from the engine again in the steps that need them, so the object
 * itself holds no more than its constructor arguments. A static helper supplies the attribute
 * names that a directory search has to ask for.
 */
#include "DirectoryServerUserSynchronizerUtil.h"

#include "ByteArrayListToStringList.h"
#include "DirectoryServerOptions.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "StringUtil.h"
#include "User.h"
#include "UserEngine.h"
#include "UserNameInputValidator.h"
#include "UserPictureEngine.h"

#include <QDateTime>
#include <QDebug>

namespace {

// ISO 8601, then RFC 2822, then the leading "yyyyMMdd" of a directory time
// stamp such as 19800115000000Z.
QDate directoryDateOfBirth(const QString &text)
{
    // Each format is tried only if the one before gave an invalid date. For 19800115000000Z the
    // first two fail and the first eight characters, 19800115, give 15 January 1980. Empty or
    // unreadable text fails all three, and the invalid QDate that comes back leaves the date of
    // birth unset.
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::RFC2822Date).date();
    if (!date.isValid())
        date = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    return date;
}

} // namespace

DirectoryServerUserSynchronizerUtil::DirectoryServerUserSynchronizerUtil(Engine *engine, const QString &userName,
                                                                         const QString &passwordHash,
                                                                         const QList<LdapAttribute> &attributes)
    : m_engine(engine)
    , m_userName(userName)
    , m_passwordHash(passwordHash)
    , m_attributes(attributes)
{
}

bool DirectoryServerUserSynchronizerUtil::sync()
{
    // The name is checked before it is used for a lookup. As it has not passed the check, the log
    // line shows it through nameForLog; the messages after this point print it whole.
    if (!UserNameInputValidator().validate(m_userName).isValid()) {
        qWarning().noquote() << "Can't synchronize User from Directory Server due to unsupported Corvan user name "
                                "(validation failure), userName: "
                                    + nameForLog(m_userName);
        return false;
    }
    // A null user is fine here: the name is free and createOrUpdateUser will create the account.
    // An existing one passes only with the directory flag, which is set at that creation and
    // carried along by each later update.
    const User user = m_engine->userEngine()->findUserByUserName(m_userName);
    // A directory entry must not take over an account made on this server.
    if (!user.isNull() && !user.properties().isUserFromDirectoryServer()) {
        qWarning().noquote() << "Can't synchronize User from Directory Server because a local User of that name "
                                "exists, userName: "
                                    + m_userName;
        return false;
    }
    // The order matters: the picture is stored under the user id, and syncUserPicture gives up
    // quietly when no user of that name is found. With the steps swapped, a new user would have no
    // picture until the next run.
    createOrUpdateUser();
    syncUserPicture();
    return true;
}

void DirectoryServerUserSynchronizerUtil::createOrUpdateUser()
{
    UserEngine *users = m_engine->userEngine();
    const User user = users->findUserByUserName(m_userName);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A new user starts active and without administrator rights, with one time stamp for both
    // creation and last change.
    if (user.isNull()) {
        qInfo().noquote() << "Creating User from Directory Server, userName: " + m_userName;
        UserProperties properties = buildUserProperties();
        // buildUserProperties starts from default properties for an unknown name, so the flag has
        // to be set by hand here. Without it the next sync() would take the account for a local
        // one and refuse it.
        properties.setUserFromDirectoryServer(true);
        users->createUser(User(users->nextUserId(), m_userName, m_passwordHash, UserStatus::Active, false, properties,
                               now, now));
        return;
    }
    const UserProperties properties = buildUserProperties();
    // An entry that changes nothing writes nothing, so repeated runs leave the record and its time
    // stamp alone. The id, name, status, administrator right and creation time below come from the
    // stored user, not from the directory.
    if (m_passwordHash == user.passwordHash() && properties == user.properties())
        return;
    // The stored status stays: synchronising never re-activates a suspended user.
    users->updateUser(User(user.userId(), user.userName(), m_passwordHash, user.status(), user.isAdmin(), properties,
                           user.createdUtcMillis(), now));
}

UserProperties DirectoryServerUserSynchronizerUtil::buildUserProperties()
{
    const User user = m_engine->userEngine()->findUserByUserName(m_userName);
    const UserProperties stored = user.isNull() ? UserProperties() : user.properties();
    const DirectoryFieldMapping mapping = m_engine->serverPropertyEngine()->directoryServerOptions().fieldMapping();
    QList<UserPropertyKey> skipped;
    UserProperties properties = buildUserProperties(stored, skipped);
    // Each turn puts one more key into skipped, so the loop ends at the latest when no mapped
    // field is left. Take a record of 70000 bytes with a job description of 40000: that field goes
    // first, the rebuilt record has about 30000 bytes, below the 65536 allowed, and the other
    // fields stay.
    while (properties.toByteArray().size() > MaxProfileBytes) {
        // The largest mapped field not yet left empty.
        QString largestName;
        UserPropertyKey largest = UserPropertyKey::Undefined;
        qint64 largestBytes = -1;
        for (UserPropertyKey key : UserPropertyKey::allValues()) {
            const QString name = mapping.attributeName(key);
            // Unmapped fields are not candidates, as their values come from the stored profile.
            // Nor is the avatar: it is no part of this record, so leaving it out would not make
            // the record smaller.
            if (name.isEmpty() || key == UserPropertyKey::UserAvatar || skipped.contains(key))
                continue;
            // Counts the raw bytes of all values in the entry, which is not exactly the field's
            // share of the record. That is why the record is built and measured again after each
            // field left out.
            qint64 bytes = 0;
            const LdapAttribute attribute = attributeByName(name);
            for (const QByteArray &value : attribute.values())
                bytes += value.size();
            // Starting from -1, even a mapped attribute of 0 bytes can be picked; on a tie the key
            // that comes first in allValues() wins.
            if (bytes > largestBytes) {
                largest = key;
                largestName = name;
                largestBytes = bytes;
            }
        }
        // Still -1 means that every mapped field has been left out already. What remains is stored
        // data, which is not cut, so the record is returned at the size it has.
        if (largestBytes < 0)
            break;
        qWarning().noquote() << QStringLiteral("Directory attribute %1 of User %2 left out: %3 bytes make the "
                                               "profile larger than %4 bytes")
                                    .arg(nameForLog(largestName), nameForLog(m_userName))
                                    .arg(largestBytes)
                                    .arg(MaxProfileBytes);
        skipped.append(largest);
        properties = buildUserProperties(stored, skipped);
    }
    return properties;
}

UserProperties DirectoryServerUserSynchronizerUtil::buildUserProperties(const UserProperties &stored,
                                                                        const QList<UserPropertyKey> &skipped) const
{
    const DirectoryFieldMapping mapping = m_engine->serverPropertyEngine()->directoryServerOptions().fieldMapping();
    // A mapped attribute that the entry lacks empties its field: the
    // directory holds no value for it.
    const auto all = [&](UserPropertyKey key, const QStringList &storedValue) {
        // Three cases: an unmapped field keeps its stored value, a skipped one becomes empty, and
        // a mapped one takes the entry's values, which are an empty list when the entry lacks the
        // attribute.
        const QString name = mapping.attributeName(key);
        if (name.isEmpty())
            return storedValue;
        return skipped.contains(key) ? QStringList() : byteArrayListToStringList(attributeByName(name).values());
    };
    // value(0) on an empty list gives an empty string, so a missing or skipped attribute needs no
    // test of its own. The empty default passed to all() goes unused, since the field is known to
    // be mapped there.
    const auto first = [&](UserPropertyKey key, const QString &storedValue) {
        return mapping.attributeName(key).isEmpty() ? storedValue : all(key, {}).value(0);
    };
    const QDate dateOfBirth = mapping.attributeName(UserPropertyKey::DateOfBirth).isEmpty()
                                  ? stored.dateOfBirth()
                                  : directoryDateOfBirth(first(UserPropertyKey::DateOfBirth, {}));
    // The arguments go by position, so their order has to follow the constructor's. Permissions,
    // the forced password change and the directory flag have no mapping and pass through from the
    // stored profile; the e-mail addresses do so too until the mapped one replaces them below.
    UserProperties properties(
        first(UserPropertyKey::Title, stored.title()), first(UserPropertyKey::FirstName, stored.firstName()),
        first(UserPropertyKey::MiddleName, stored.middleName()), first(UserPropertyKey::LastName, stored.lastName()),
        first(UserPropertyKey::Nickname, stored.nickname()), dateOfBirth,
        first(UserPropertyKey::JobTitle, stored.jobTitle()),
        first(UserPropertyKey::JobDepartment, stored.jobDepartment()),
        first(UserPropertyKey::JobDescription, stored.jobDescription()),
        all(UserPropertyKey::PhoneNumbers, stored.phoneNumbers()), stored.emailAddresses(),
        all(UserPropertyKey::SocialProfileUrls, stored.socialProfileUrls()),
        all(UserPropertyKey::PostalAddresses, stored.postalAddresses()), stored.personalGlobalPermissions(),
        stored.isUserForcedToChangeItsPassword(), stored.isUserFromDirectoryServer());
    // One address, also an empty one.
    if (!mapping.attributeName(UserPropertyKey::EmailAddresses).isEmpty())
        properties.setEmailAddress(first(UserPropertyKey::EmailAddresses, {}));
    return properties;
}

void DirectoryServerUserSynchronizerUtil::syncUserPicture()
{
    const QString name =
        m_engine->serverPropertyEngine()->directoryServerOptions().fieldMapping().attributeName(
            UserPropertyKey::UserAvatar);
    // Without a mapping the directory has no say about pictures, and a stored one stays. That
    // differs from a mapped attribute without a value, which removes it.
    if (name.isEmpty())
        return;
    const User user = m_engine->userEngine()->findUserByUserName(m_userName);
    if (user.isNull())
        return;
    QByteArray image = attributeByName(name).values().value(0);
    // A picture of exactly 4194304 bytes is still stored. A larger one is cleared, which leads
    // into the removal branch below.
    if (image.size() > MaxPictureBytes) {
        qWarning().noquote() << QStringLiteral("Directory picture of User %1 not stored: %2 bytes, more than %3")
                                    .arg(nameForLog(m_userName))
                                    .arg(image.size())
                                    .arg(MaxPictureBytes);
        image.clear();
    }
    UserPictureEngine *pictures = m_engine->userPictureEngine();
    if (image.isEmpty()) {
        // The engine announces a removal also of no picture: each run and
        // each login of a user without one told the administrators and his
        // room mates of a change.
        if (pictures->userPictureLastModifiedByUserId(user.userId()) >= 0)
            pictures->deleteUserPictureByUserId(user.userId());
        return;
    }
    // The image is not empty here. Comparing it with the stored bytes keeps an unchanged picture
    // from being written and announced again at each run.
    if (pictures->findUserPictureByUserId(user.userId()).imageData() == image)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    pictures->createOrUpdateUserPicture(UserPicture(user.userId(), image, UserPictureProperties(), now, now));
}

QString DirectoryServerUserSynchronizerUtil::nameForLog(const QString &name)
{
    constexpr qsizetype ShownUnits = 256;
    return StringUtil::shortened(name, ShownUnits);
}

LdapAttribute DirectoryServerUserSynchronizerUtil::attributeByName(const QString &name) const
{
    return attributeByName(m_attributes, name);
}

LdapAttribute DirectoryServerUserSynchronizerUtil::attributeByName(const QList<LdapAttribute> &attributes,
                                                                   const QString &name)
{
    // If an entry repeats an attribute name, the first one wins.
    for (const LdapAttribute &attribute : attributes) {
        if (attribute.type().compare(name, Qt::CaseInsensitive) == 0)
            return attribute;
    }
    // Callers read values() straight from this null attribute and find none, which is how a
    // missing attribute ends up as an empty field or a removed picture.
    return LdapAttribute();
}

QStringList DirectoryServerUserSynchronizerUtil::ldapAttributeNames(Engine *engine)
{
    const DirectoryServerOptions options = engine->serverPropertyEngine()->directoryServerOptions();
    QStringList names{options.attrNameForUserAuth()};
    // The avatar's attribute is included, as syncUserPicture reads it from the same entry. Names
    // are not compared with each other, so two fields mapped to one attribute list it twice.
    for (UserPropertyKey key : UserPropertyKey::allValues()) {
        const QString name = options.fieldMapping().attributeName(key);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}
