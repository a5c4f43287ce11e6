#include "DirectoryServerSynchronizer.h"

#include "DirectoryServerOptions.h"
#include "DirectoryServerSession.h"
#include "DirectoryServerSyncRun.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "LdapClient.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyEngine.h"
#include "UserCreatedEngineEvent.h"

#include <QDebug>

#include <algorithm>
#include <utility>

namespace {
constexpr qint64 MinDirectorySyncIntervalInMillis = 30000;
constexpr int DirectorySearchTimeLimitInSec = 30;
} // namespace

DirectoryServerSynchronizer::DirectoryServerSynchronizer(Engine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_timer(new GreenTimer(this))
    , m_answerTimer(new GreenTimer(this))
    , m_sliceSize(DirectoryServerSyncRun::DefaultSliceSize)
{
    connect(m_engine, &Engine::engineEvent, this, &DirectoryServerSynchronizer::onEngineEvent);
    // Users made unannounced cannot be told apart from those gone.
    connect(m_engine, &Engine::engineEventsDropped, this, [this] { m_usersMadeSinceSearch.reset(); });
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &DirectoryServerSynchronizer::onIntervalElapsed);
    m_answerTimer->setSingleShot(true);
    connect(m_answerTimer, &GreenTimer::timeout, this, &DirectoryServerSynchronizer::onAnswerTimeout);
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
    if (event.type() == EngineEventType::UserCreated && m_isSearchUnderWay && m_usersMadeSinceSearch)
        m_usersMadeSinceSearch->insert(static_cast<const UserCreatedEngineEvent &>(event).userId());
    if (event.type() != EngineEventType::ServerPropertyChanged)
        return;
    const auto &changed = static_cast<const ServerPropertyChangedEngineEvent &>(event);
    if (changed.serverProperty().type() == ServerPropertyType::DirectoryServerOptions)
        synchronize();
}

void DirectoryServerSynchronizer::synchronize()
{
    m_timer->stop();
    m_isRunDue = false;
    m_isSearchUnderWay = false;
    m_usersMadeSinceSearch.emplace();
    releaseRun();
    releaseDirectoryServerSession();
    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    if (!options.isDirectoryServerEnabled() || !options.isUserSyncEnabled())
        return;
    m_session = new DirectoryServerSession(m_engine, options.adminDn(), options.adminPassword(), this);
    // After the session's own slot, so that it has bound first.
    connect(m_session->ldapClient(), &LdapClient::stateChanged, this,
            &DirectoryServerSynchronizer::onDirectoryServerSessionStateChanged);
    m_timer->start(std::max(options.userSyncIntervalInMillis(), MinDirectorySyncIntervalInMillis));
    m_answerTimer->start(AnswerTimeoutInMillis);
}

void DirectoryServerSynchronizer::onAnswerTimeout()
{
    giveUpUnansweredRun(AnswerTimeoutInMillis);
}

void DirectoryServerSynchronizer::giveUpUnansweredRun(qint64 waitedMillis)
{
    if (!m_session)
        return;
    qWarning().noquote() << QStringLiteral("Directory Server gave no answer within %1 s, the synchronization run is "
                                           "given up, no User is changed")
                                .arg(waitedMillis / 1000);
    m_isSearchUnderWay = false;
    releaseDirectoryServerSession();
}

void DirectoryServerSynchronizer::releaseDirectoryServerSession()
{
    m_answerTimer->stop();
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
    // Told apart by the events of their making, not by their stamps, which
    // follow the system time when it is set back.
    m_isSearchUnderWay = true;
    m_usersMadeSinceSearch.emplace();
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
    const std::optional<QSet<qint64>> usersMadeSinceSearch = std::exchange(m_usersMadeSinceSearch, QSet<qint64>());
    m_isSearchUnderWay = false;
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

    m_run = new DirectoryServerSyncRun(m_engine, entries, usersMadeSinceSearch, m_sliceSize, this);
    connect(m_run, &DirectoryServerSyncRun::finished, this, &DirectoryServerSynchronizer::onRunFinished);
    m_run->start();
}

void DirectoryServerSynchronizer::onIntervalElapsed()
{
    // A run that applies a large directory may outlast the interval: it
    // ends first, and the next follows at once.
    if (m_run) {
        m_isRunDue = true;
        return;
    }
    // An interval shorter than the answer time-out ends a silent run here.
    giveUpUnansweredRun(m_timer->interval());
    synchronize();
}

void DirectoryServerSynchronizer::onRunFinished()
{
    releaseRun();
    if (!m_isRunDue)
        return;
    m_isRunDue = false;
    synchronize();
}

void DirectoryServerSynchronizer::releaseRun()
{
    if (!m_run)
        return;
    m_run->disconnect(this);
    m_run->stop();
    // Later: this may be a call from the run's own slice.
    m_run->deleteLater();
    m_run = nullptr;
}
