#include "DirectoryServerSynchronizer.h"

#include "ByteArrayListToStringList.h"
#include "ByteArrayUtil.h"
#include "DirectoryServerOptions.h"
#include "DirectoryServerSession.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "LdapClient.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <map>

namespace {
constexpr qint64 MinDirectorySyncIntervalInMillis = 30000;
constexpr int DirectorySearchTimeLimitInSec = 30;
} // namespace

DirectoryServerSynchronizer::DirectoryServerSynchronizer(Engine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_timer(new GreenTimer(this))
{
    connect(m_engine, &Engine::engineEvent, this, &DirectoryServerSynchronizer::onEngineEvent);
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &DirectoryServerSynchronizer::synchronize);
    // The first run waits until the program has started.
    auto *firstRun = new GreenTimer(this);
    firstRun->setSingleShot(true);
    connect(firstRun, &GreenTimer::timeout, this, [this, firstRun] {
        synchronize();
        firstRun->deleteLater();
    });
    firstRun->start(0);
}

void DirectoryServerSynchronizer::onEngineEvent(const EngineEvent &event)
{
    if (event.type() != EngineEventType::ServerPropertyChanged)
        return;
    const auto &changed = static_cast<const ServerPropertyChangedEngineEvent &>(event);
    if (changed.serverProperty().type() == ServerPropertyType::DirectoryServerOptions)
        synchronize();
}

void DirectoryServerSynchronizer::synchronize()
{
    m_timer->stop();
    releaseDirectoryServerSession();
    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    if (!options.isDirectoryServerEnabled() || !options.isUserSyncEnabled())
        return;
    m_session = new DirectoryServerSession(m_engine, options.adminDn(), options.adminPassword(), this);
    // After the session's own slot, so that it has bound first.
    connect(m_session->ldapClient(), &LdapClient::stateChanged, this,
            &DirectoryServerSynchronizer::onDirectoryServerSessionStateChanged);
    m_timer->start(std::max(options.userSyncIntervalInMillis(), MinDirectorySyncIntervalInMillis));
}

void DirectoryServerSynchronizer::releaseDirectoryServerSession()
{
    if (!m_session)
        return;
    m_session->ldapClient()->disconnect();
    m_session->deleteLater();
    m_session = nullptr;
}

void DirectoryServerSynchronizer::onDirectoryServerSessionStateChanged()
{
    if (!m_session)
        return;
    LdapClient *client = m_session->ldapClient();
    switch (client->state()) {
    case LdapClient::Connected:
        return;
    case LdapClient::Bound:
        break;
    default:
        releaseDirectoryServerSession();
        return;
    }
    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    LdapSearchResults *results = client->search(LdapSearchParameters(
        options.baseDnForUserAuth(), LdapSearchParameters::WholeSubtree, LdapSearchParameters::DerefAlways,
        // All users, up to what the client holds: the server stops there too.
        int(LdapSearchResults::MaxEntries), DirectorySearchTimeLimitInSec, false,
        QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(options.attrNameForUserAuth())),
        DirectoryServerUserSynchronizerUtil::ldapAttributeNames(m_engine)));
    if (!results) {
        releaseDirectoryServerSession();
        return;
    }
    connect(results, &LdapSearchResults::stateChanged, this,
            &DirectoryServerSynchronizer::onDirectoryServerUsersSearchResultsStateChanged);
}

void DirectoryServerSynchronizer::onDirectoryServerUsersSearchResultsStateChanged()
{
    auto *results = qobject_cast<LdapSearchResults *>(sender());
    // A search of a run that was released meanwhile is not this run's.
    if (!results || !m_session || results->client() != m_session->ldapClient())
        return;
    // Copies: the results go with the session.
    const int state = results->state();
    const LdapResult result = results->result();
    const QList<LdapEntry> entries = results->entries();
    releaseDirectoryServerSession();
    if (state != LdapSearchResults::Done) {
        qDebug() << "Directory Server search failure";
        return;
    }
    // An error may end a search after part of the entries: users missing
    // from it are still in the directory, so nothing is changed.
    if (result.code() != LdapResultCode::Success) {
        qWarning().noquote() << "Directory Server search ended by an error, no User is changed, result: "
                                    + result.toString();
        return;
    }

    const QString attrNameForUserAuth =
        m_engine->serverPropertyEngine()->directoryServerOptions().attrNameForUserAuth();
    std::map<QString, QList<LdapAttribute>> attributesByUserName;
    for (const LdapEntry &entry : entries) {
        const LdapAttribute userNameAttribute =
            DirectoryServerUserSynchronizerUtil::attributeByName(entry.attributes(), attrNameForUserAuth);
        if (userNameAttribute.values().isEmpty())
            continue;
        const QString userName = byteArrayListToStringList(userNameAttribute.values()).constFirst().toLower();
        if (attributesByUserName.count(userName)) {
            qWarning().noquote() << "Found duplicate userName records when synchronizing Directory Users, "
                                    "probably you have two or more Directory Users with different letters case, "
                                    "Corvan lower-cases all User names, duplicate userName : "
                                        + DirectoryServerUserSynchronizerUtil::nameForLog(userName);
            continue;
        }
        attributesByUserName.emplace(userName, entry.attributes());
    }

    // A directory name matches an account in any letter case, as directory
    // login finds it: the account of exactly the lower-cased name, else the
    // one of the lowest id. One pass, not a scan of all users per entry.
    UserEngine *users = m_engine->userEngine();
    std::map<QString, User> accountsByName;
    const UserSet accounts = users->allUsers();
    for (const User &user : accounts.users()) {
        const QString name = user.userName().toLower();
        const auto [found, isNew] = accountsByName.try_emplace(name, user);
        const bool isExact = user.userName() == name;
        const bool heldIsExact = found->second.userName() == name;
        if (!isNew && (isExact != heldIsExact ? isExact : user.userId() < found->second.userId()))
            found->second = user;
    }
    for (const auto &[name, attributes] : attributesByUserName) {
        const auto found = accountsByName.find(name);
        const User user = found == accountsByName.end() ? User() : found->second;
        // A new user gets a password nobody knows: he logs in through the directory.
        const QString passwordHash =
            user.isNull() ? User::calculatePasswordHash(QString::fromLatin1(
                                ByteArrayUtil::generateRandomBytes(16).toHex()))
                          : user.passwordHash();
        DirectoryServerUserSynchronizerUtil(m_engine, user.isNull() ? name : user.userName(), passwordHash, attributes)
            .sync();
    }

    // Our own copy: each update re-enters the engine's subscribers.
    const QList<User> all = users->allUsers().users();
    for (const User &user : all) {
        if (!user.properties().isUserFromDirectoryServer() || attributesByUserName.count(user.userName().toLower()))
            continue;
        qInfo().noquote() << "Suspending User due to not being in Directory Server, userName: " + user.userName();
        users->updateUser(User(user.userId(), user.userName(), user.passwordHash(), UserStatus::Suspended,
                               user.isAdmin(), user.properties(), user.createdUtcMillis(),
                               QDateTime::currentMSecsSinceEpoch()));
    }
}
