#include "DirectoryServerSyncRun.h"

#include "ByteArrayListToStringList.h"
#include "ByteArrayUtil.h"
#include "DirectoryServerOptions.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>

#include <algorithm>

DirectoryServerSyncRun::DirectoryServerSyncRun(Engine *engine, const QList<LdapEntry> &entries, int sliceSize,
                                               QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_sliceSize(std::max(1, sliceSize))
{
    const QString attrNameForUserAuth =
        m_engine->serverPropertyEngine()->directoryServerOptions().attrNameForUserAuth();
    for (const LdapEntry &entry : entries) {
        const LdapAttribute userNameAttribute =
            DirectoryServerUserSynchronizerUtil::attributeByName(entry.attributes(), attrNameForUserAuth);
        if (userNameAttribute.values().isEmpty())
            continue;
        const QString userName = byteArrayListToStringList(userNameAttribute.values()).constFirst().toLower();
        if (m_attributesByUserName.count(userName)) {
            qWarning().noquote() << "Found duplicate userName records when synchronizing Directory Users, "
                                    "probably you have two or more Directory Users with different letters case, "
                                    "Corvan lower-cases all User names, duplicate userName : "
                                        + DirectoryServerUserSynchronizerUtil::nameForLog(userName);
            continue;
        }
        m_attributesByUserName.emplace(userName, entry.attributes());
    }
    m_nextEntry = m_attributesByUserName.cbegin();

    // A directory name matches an account in any letter case, as directory
    // login finds it: the account of exactly the lower-cased name, else the
    // one of the lowest id. One pass, not a scan of all users per entry.
    std::map<QString, User> accountsByName;
    const UserSet accounts = m_engine->userEngine()->allUsers();
    for (const User &user : accounts.users()) {
        const QString name = user.userName().toLower();
        const auto [found, isNew] = accountsByName.try_emplace(name, user);
        const bool isExact = user.userName() == name;
        const bool heldIsExact = found->second.userName() == name;
        if (!isNew && (isExact != heldIsExact ? isExact : user.userId() < found->second.userId()))
            found->second = user;
    }
    for (const auto &[name, user] : accountsByName)
        m_accountIdsByName.emplace_hint(m_accountIdsByName.cend(), name, user.userId());
}

DirectoryServerSyncRun::~DirectoryServerSyncRun()
{
    stop();
}

void DirectoryServerSyncRun::stop()
{
    switch (m_phase) {
    case Applying:
        qWarning().noquote() << QStringLiteral("Directory Server synchronization ended after %1 of %2 Users, no User "
                                               "is suspended")
                                    .arg(m_appliedEntries)
                                    .arg(m_attributesByUserName.size());
        break;
    case Suspending:
        qWarning().noquote() << QStringLiteral("Directory Server synchronization ended while suspending the Users "
                                               "not in Directory Server, after %1 of %2 Users checked")
                                    .arg(m_nextUser)
                                    .arg(m_userIds.size());
        break;
    default:
        return;
    }
    m_phase = Stopped;
}

void DirectoryServerSyncRun::start()
{
    if (m_phase != NotStarted)
        return;
    m_phase = Applying;
    queueSlice();
}

void DirectoryServerSyncRun::queueSlice()
{
    // A posted call, not a zero timer: it runs after the events already
    // waiting, socket events included.
    QMetaObject::invokeMethod(this, &DirectoryServerSyncRun::runSlice, Qt::QueuedConnection);
}

bool DirectoryServerSyncRun::isSliceOver(int handled, qint64 sliceStart) const
{
    return handled >= m_sliceSize || GreenTimer::threadSteadyClockNow() - sliceStart >= SliceMillis;
}

void DirectoryServerSyncRun::runSlice()
{
    const qint64 sliceStart = GreenTimer::threadSteadyClockNow();
    int handled = 0;
    // A write's subscribers may stop the run, or even delete it in an event
    // loop of their own: each step checks both.
    const QPointer<DirectoryServerSyncRun> self(this);
    while (m_phase == Applying && m_nextEntry != m_attributesByUserName.cend() && !isSliceOver(handled, sliceStart)) {
        // Advanced first: an entry that fails is not tried again.
        const auto entry = m_nextEntry++;
        applyEntry(entry->first, entry->second);
        if (!self)
            return;
        ++m_appliedEntries;
        ++handled;
    }
    if (m_phase == Applying && m_nextEntry == m_attributesByUserName.cend()) {
        // Every account as it is now, the ones just made included.
        m_userIds = m_engine->userEngine()->allUsers().userIds().list();
        m_phase = Suspending;
    }
    while (m_phase == Suspending && m_nextUser < m_userIds.size() && !isSliceOver(handled, sliceStart)) {
        suspendIfGone(m_userIds.at(m_nextUser++));
        if (!self)
            return;
        ++handled;
    }
    if (m_phase == Suspending && m_nextUser == m_userIds.size()) {
        m_phase = Finished;
        emit finished();
        return;
    }
    if (m_phase == Applying || m_phase == Suspending)
        queueSlice();
}

User DirectoryServerSyncRun::accountOf(const QString &name)
{
    UserEngine *users = m_engine->userEngine();
    const auto found = m_accountIdsByName.find(name);
    if (found != m_accountIdsByName.end()) {
        const User user = users->findUserByUserId(found->second);
        if (!user.isNull() && user.userName().toLower() == name)
            return user;
        // Renamed or deleted since the run began.
        return users->findUserByUserNameIgnoringCase(name);
    }
    // One made since the run began, as a directory login makes it.
    return users->findUserByUserName(name);
}

void DirectoryServerSyncRun::applyEntry(const QString &name, const QList<LdapAttribute> &attributes)
{
    const User user = accountOf(name);
    // A new user gets a password nobody knows: he logs in through the directory.
    const QString passwordHash = user.isNull() ? User::calculatePasswordHash(QString::fromLatin1(
                                                     ByteArrayUtil::generateRandomBytes(16).toHex()))
                                               : user.passwordHash();
    DirectoryServerUserSynchronizerUtil(m_engine, user.isNull() ? name : user.userName(), passwordHash, attributes)
        .sync();
}

void DirectoryServerSyncRun::suspendIfGone(qint64 userId)
{
    UserEngine *users = m_engine->userEngine();
    // As it is now: writing an older copy would undo a change made meanwhile.
    const User user = users->findUserByUserId(userId);
    if (user.isNull() || !user.properties().isUserFromDirectoryServer()
        || m_attributesByUserName.count(user.userName().toLower()))
        return;
    qInfo().noquote() << "Suspending User due to not being in Directory Server, userName: " + user.userName();
    users->updateUser(User(user.userId(), user.userName(), user.passwordHash(), UserStatus::Suspended, user.isAdmin(),
                           user.properties(), user.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
}
