#include "DirectoryServerSyncRun.h"

#include "ByteArrayListToStringList.h"
#include "ByteArrayUtil.h"
#include "DirectoryServerOptions.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "ServerPropertyEngine.h"
#include "UserCreatedEngineEvent.h"
#include "UserEngine.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

DirectoryServerSyncRun::DirectoryServerSyncRun(Engine *engine, const QList<LdapEntry> &entries,
                                               const std::optional<QSet<qint64>> &usersMadeSinceSearch,
                                               int sliceSize, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_usersMadeSinceSearch(usersMadeSinceSearch)
    , m_sliceSize(std::max(1, sliceSize))
    , m_attrNameForUserAuth(engine->serverPropertyEngine()->directoryServerOptions().attrNameForUserAuth())
    , m_entries(entries)
{
    connect(m_engine, &Engine::engineEvent, this, [this](const EngineEvent &event) {
        // Those the run makes itself are in the directory: kept out, as a
        // first run may make every user of a large one.
        if (event.type() == EngineEventType::UserCreated && !m_isApplyingEntry && m_usersMadeSinceSearch)
            m_usersMadeSinceSearch->insert(static_cast<const UserCreatedEngineEvent &>(event).userId());
    });
    connect(m_engine, &Engine::engineEventsDropped, this, [this] { m_usersMadeSinceSearch.reset(); });
}

DirectoryServerSyncRun::~DirectoryServerSyncRun()
{
    stop();
}

void DirectoryServerSyncRun::stop()
{
    switch (m_phase) {
    case IndexingEntries:
    case IndexingAccounts:
        qWarning() << "Directory Server synchronization ended before it changed any User";
        break;
    case Applying:
        qWarning().noquote() << QStringLiteral("Directory Server synchronization ended after %1 of %2 Users, no User "
                                               "is suspended")
                                    .arg(m_appliedEntries)
                                    .arg(m_attributesByUserName.size());
        break;
    case Suspending:
        qWarning().noquote() << QStringLiteral("Directory Server synchronization ended while suspending the Users "
                                               "not in Directory Server, after %1 of %2 Users checked")
                                    .arg(m_next)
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
    m_phase = IndexingEntries;
    queueSlice();
}

void DirectoryServerSyncRun::queueSlice()
{
    // A posted call, not a zero timer: it runs after the events already
    // waiting, socket events included.
    QMetaObject::invokeMethod(this, &DirectoryServerSyncRun::runSlice, Qt::QueuedConnection);
}

void DirectoryServerSyncRun::runSlice()
{
    const qint64 sliceStart = GreenTimer::threadSteadyClockNow();
    // A write's subscribers may stop the run, or even delete it in an event
    // loop of their own: each step checks both.
    const QPointer<DirectoryServerSyncRun> self(this);
    for (int steps = 0; steps < m_sliceSize && GreenTimer::threadSteadyClockNow() - sliceStart < SliceMillis;
         ++steps) {
        step();
        if (!self || m_phase == Stopped)
            return;
        if (m_phase == Finished) {
            emit finished();
            return;
        }
    }
    queueSlice();
}

void DirectoryServerSyncRun::step()
{
    switch (m_phase) {
    case IndexingEntries:
        if (m_next < m_entries.size()) {
            indexEntry(m_entries.at(m_next++));
            return;
        }
        m_entries.clear();
        m_accounts = m_engine->userEngine()->allUsers().users();
        m_next = 0;
        m_phase = IndexingAccounts;
        return;
    case IndexingAccounts:
        if (m_next < m_accounts.size()) {
            indexAccount(m_accounts.at(m_next++));
            return;
        }
        m_accounts.clear();
        m_nextEntry = m_attributesByUserName.cbegin();
        m_phase = Applying;
        return;
    case Applying:
        if (m_nextEntry != m_attributesByUserName.cend()) {
            // Advanced first: an entry that fails is not tried again.
            const auto entry = m_nextEntry++;
            ++m_appliedEntries;
            applyEntry(entry->first, entry->second);
            return;
        }
        // An entry the search found by that attribute came back without it:
        // the directory names it otherwise (an alias or OID spelling of the
        // attribute) or hides it, so whose the entries are is not known.
        if (m_unnamedEntries > 0) {
            qWarning().noquote() << QStringLiteral("Directory Server sent %1 entries without a value of %2 under that "
                                                   "name, no User is suspended")
                                        .arg(m_unnamedEntries)
                                        .arg(DirectoryServerUserSynchronizerUtil::nameForLog(m_attrNameForUserAuth));
            m_phase = Finished;
            return;
        }
        // Every account as it is now, the ones just made included.
        m_userIds = m_engine->userEngine()->allUsers().userIds().list();
        m_next = 0;
        m_phase = Suspending;
        return;
    case Suspending:
        if (m_next < m_userIds.size()) {
            suspendIfGone(m_userIds.at(m_next++));
            return;
        }
        m_phase = Finished;
        return;
    default:
        return;
    }
}

void DirectoryServerSyncRun::indexEntry(const LdapEntry &entry)
{
    const LdapAttribute userNameAttribute =
        DirectoryServerUserSynchronizerUtil::attributeByName(entry.attributes(), m_attrNameForUserAuth);
    if (userNameAttribute.values().isEmpty()) {
        ++m_unnamedEntries;
        return;
    }
    const QStringList names = byteArrayListToStringList(userNameAttribute.values());
    // A login finds the entry by any of its names, as the directory
    // matches them (blanks around a name do not count), and makes the
    // account under the one typed: each keeps that account in the directory.
    for (const QString &name : names)
        m_namesInDirectory.insert(name.trimmed().toLower());
    const QString userName = names.constFirst().toLower();
    if (!m_attributesByUserName.try_emplace(userName, entry.attributes()).second) {
        qWarning().noquote() << "Found duplicate userName records when synchronizing Directory Users, "
                                "probably you have two or more Directory Users with different letters case, "
                                "Corvan lower-cases all User names, duplicate userName : "
                                    + DirectoryServerUserSynchronizerUtil::nameForLog(userName);
    }
}

void DirectoryServerSyncRun::indexAccount(const User &user)
{
    // A directory name matches an account in any letter case, as directory
    // login finds it: the account of exactly the lower-cased name, else the
    // one of the lowest id. One pass, not a scan of all users per entry.
    const QString name = user.userName().toLower();
    const Account account{user.userId(), user.userName() == name};
    const auto [found, isNew] = m_accountsByName.try_emplace(name, account);
    Account &held = found->second;
    if (!isNew && (account.isExact != held.isExact ? account.isExact : account.userId < held.userId))
        held = account;
}

User DirectoryServerSyncRun::accountOf(const QString &name)
{
    UserEngine *users = m_engine->userEngine();
    const auto found = m_accountsByName.find(name);
    if (found != m_accountsByName.end()) {
        const User user = users->findUserByUserId(found->second.userId);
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
    m_isApplyingEntry = true;
    const auto applied = qScopeGuard([this] { m_isApplyingEntry = false; });
    DirectoryServerUserSynchronizerUtil(m_engine, user.isNull() ? name : user.userName(), passwordHash, attributes)
        .sync();
}

void DirectoryServerSyncRun::suspendIfGone(qint64 userId)
{
    UserEngine *users = m_engine->userEngine();
    // As it is now: writing an older copy would undo a change made meanwhile.
    const User user = users->findUserByUserId(userId);
    if (user.isNull() || !user.properties().isUserFromDirectoryServer()
        || m_namesInDirectory.count(user.userName().toLower()))
        return;
    // Marked for deletion: a suspension would call the deletion off, and
    // the administrator who was told it is done would keep him for good.
    if (user.status() == UserStatus::DeletionInProgress)
        return;
    // Made since the search was sent, by a directory login that found him
    // in the directory: the search cannot tell that he has gone, and a
    // suspension would stand for good. With users made unannounced, any may
    // be one.
    if (!m_usersMadeSinceSearch || m_usersMadeSinceSearch->contains(userId))
        return;
    qInfo().noquote() << "Suspending User due to not being in Directory Server, userName: " + user.userName();
    users->updateUser(User(user.userId(), user.userName(), user.passwordHash(), UserStatus::Suspended, user.isAdmin(),
                           user.properties(), user.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
}
