/*
 * Runs a directory login as a chain of signal handlers: the administrator's bind leads to the
 * search, the single entry found leads to a bind with the typed password, and that leads to the
 * update of the local user and the local login routine. Each step needs what the one before it
 * brought, such as the entry's name for the bind and its attributes for the update. The guard
 * timer and engine events can cut in between steps, so m_isOver is shared by all of them and keeps
 * the login to one answer.
 */
#include "LoginViaDirectoryServerRoutine.h"

#include "LoginViaLocalDatabaseRoutine.h"

#include "CorvanServer.h"
#include "DirectoryServerOptions.h"
#include "DirectoryServerSession.h"
#include "DirectoryServerUserSynchronizerUtil.h"
#include "Engine.h"
#include "GreenTimer.h"
#include "LdapClient.h"
#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchResults.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyEngine.h"
#include "User.h"
#include "UserEngine.h"
#include "UserSession.h"

#include <QDebug>

#include <algorithm>

namespace network_message_processor_impl {

using namespace client_server_protocol;

LoginViaDirectoryServerRoutine::LoginViaDirectoryServerRoutine(const LoginRequest &loginRequest, CorvanServer *server)
    : QObject(server)
    , m_loginRequest(loginRequest)
    , m_server(server)
{
    connect(m_server->engine(), &Engine::engineEvent, this, &LoginViaDirectoryServerRoutine::onEngineEvent);
}

// May emit done before it returns, as the refusals below do, so the caller has to connect to done
// first.
void LoginViaDirectoryServerRoutine::startAndDeleteLater()
{
    // A simple bind with an empty password is an unauthenticated bind,
    // which many directories grant: refused before anything is asked.
    if (m_loginRequest.password().isEmpty())
        return fail(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    const QList<LoginViaDirectoryServerRoutine *> routines =
        m_server->findChildren<LoginViaDirectoryServerRoutine *>(Qt::FindDirectChildrenOnly);
    // This routine is already a child of the server and counts itself: with 15 others under way
    // the count is 16 and it goes on, with 16 others it is 17 and it is refused. Routines that are
    // over but not yet deleted are left out.
    if (std::count_if(routines.cbegin(), routines.cend(), [](const auto *routine) { return !routine->isOver(); })
        > MaxInFlight) {
        qWarning() << "Too many directory logins under way, refused another one";
        return fail(LoginResponseStatus::DirectoryServerUnavailableError);
    }
    // One timer spans the whole exchange and is not restarted between steps, so slow steps add up
    // against the same limit.
    m_guard = new GreenTimer(this);
    m_guard->setSingleShot(true);
    connect(m_guard, &GreenTimer::timeout, this, [this] {
        qWarning().noquote() << "Directory Server login got no answer in time, user name: " + m_loginRequest.userName();
        fail(LoginResponseStatus::DirectoryServerUnavailableError);
    });
    m_guard->start(GuardMillis);
    const DirectoryServerOptions options = m_server->engine()->serverPropertyEngine()->directoryServerOptions();
    m_adminSession = new DirectoryServerSession(m_server->engine(), options.adminDn(), options.adminPassword(), this);
    connect(m_adminSession->ldapClient(), &LdapClient::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerAdminSessionStateChanged);
}

// Stays connected during the search and the user's bind, so losing the administrator's connection
// in those steps ends the login too.
void LoginViaDirectoryServerRoutine::onDirectoryServerAdminSessionStateChanged()
{
    if (isOver())
        return;
    LdapClient *client = m_adminSession->ldapClient();
    switch (client->state()) {
    case LdapClient::Connected:
        return;
    // The administrator's name and password come from the server's options, so a refused bind here
    // is a matter of configuration, not of what the user typed.
    case LdapClient::BindFailed:
        return fail(LoginResponseStatus::DirectoryServerMisconfigurationError);
    case LdapClient::Bound:
        break;
    default:
        return fail(LoginResponseStatus::DirectoryServerUnavailableError);
    }
    Engine *engine = m_server->engine();
    const DirectoryServerOptions options = engine->serverPropertyEngine()->directoryServerOptions();
    // The name is passed as the value of an equality filter object rather than written into filter
    // text. The attributes requested are those the synchronizer names, since the entry found is
    // handed to it later.
    LdapSearchResults *results = client->search(LdapSearchParameters(
        options.baseDnForUserAuth(), LdapSearchParameters::WholeSubtree, LdapSearchParameters::DerefAlways,
        SearchSizeLimit, SearchTimeLimitInSec, false,
        QSharedPointer<LdapSearchFilter>(
            new LdapSearchEqualityMatchFilter(options.attrNameForUserAuth(), m_loginRequest.userName().toUtf8())),
        DirectoryServerUserSynchronizerUtil::ldapAttributeNames(engine)));
    if (!results)
        return fail(LoginResponseStatus::DirectoryServerUserSearchError);
    connect(results, &LdapSearchResults::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerUserSearchResultsStateChanged);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerUserSearchResultsStateChanged()
{
    // The results object is not kept in a member, so this slot works only when called through its
    // signal.
    auto *results = qobject_cast<LdapSearchResults *>(sender());
    if (isOver() || !results || results->state() == LdapSearchResults::Pending)
        return;
    const QString query = m_server->engine()->serverPropertyEngine()->directoryServerOptions().attrNameForUserAuth()
                          + QLatin1Char('=') + m_loginRequest.userName();
    if (results->state() == LdapSearchResults::Failed) {
        qDebug().noquote() << "Directory Server search failure, search query: " + query;
        return fail(LoginResponseStatus::DirectoryServerUserSearchError);
    }
    const QList<LdapEntry> &entries = results->entries();
    // A search that ended by an error, its limits or an entry that cannot
    // be read, may hold fewer entries than match: its one entry does not
    // tell that no other entry has the name.
    if (entries.size() == 1 && results->result().code() != LdapResultCode::Success) {
        qDebug().noquote() << "Directory Server search ended by an error, search query: " + query
                                  + ", result: " + results->result().toString();
        return fail(LoginResponseStatus::DirectoryServerUserSearchError);
    }
    if (entries.isEmpty()) {
        qDebug().noquote() << "Directory Server search empty, search query: " + query;
        return fail(LoginResponseStatus::NoSuchUserError);
    }
    if (entries.size() > 1) {
        qDebug().noquote() << "Directory Server search found duplicates, search query: " + query;
        return fail(LoginResponseStatus::DirectoryServerDuplicateUsersError);
    }
    // This bind is the password check. It uses a connection of its own, as the entry the search
    // found.
    m_userSession = new DirectoryServerSession(m_server->engine(), entries.first().objectName(),
                                               m_loginRequest.password(), this);
    connect(m_userSession->ldapClient(), &LdapClient::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged);
    // Kept from the administrator's search until the bind succeeds, when the synchronizer reads
    // them; no second search is made.
    m_userSession->setUserAttributes(entries.first().attributes());
}

void LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged()
{
    if (isOver())
        return;
    switch (m_userSession->ldapClient()->state()) {
    case LdapClient::Connected:
        return;
    // Unlike in the administrator's handler, the refused password is the one the user typed.
    case LdapClient::BindFailed:
        return fail(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
    case LdapClient::Bound:
        break;
    default:
        return fail(LoginResponseStatus::DirectoryServerUnavailableError);
    }
    // The directory matches the name in any letter case, and so does the
    // account: the one holding the name in any case, else a new one under
    // the name in lower case, as the directory synchronisation writes it.
    const User account = m_server->engine()->userEngine()->findUserByUserNameIgnoringCase(m_loginRequest.userName());
    const QString userName = account.isNull() ? m_loginRequest.userName().toLower() : account.userName();
    DirectoryServerUserSynchronizerUtil synchronizer(m_server->engine(), userName,
                                                     User::calculatePasswordHash(m_loginRequest.password()),
                                                     m_userSession->userAttributes());
    if (!synchronizer.sync())
        return fail(LoginResponseStatus::DirectoryServerUnsupportedUserNameError);
    // Set before the hand-over: from here the local routine gives the answer, and a late guard
    // timeout or state change must not add another.
    m_isOver = true;
    // The local routine does not ignore case in its lookup, so the request is rebuilt with the
    // account's own spelling: ANNA typed for a stored anna logs in as anna.
    const LoginRequest accountLogin(m_loginRequest.requestId(), userName, m_loginRequest.password(),
                                    m_loginRequest.clientType(), m_loginRequest.clientDeviceToken(),
                                    m_loginRequest.isClientSignedByProductionCertificate());
    auto *routine = new LoginViaLocalDatabaseRoutine(accountLogin, m_server);
    // The local routine emits done before its start call returns, so the signal is passed on while
    // this object still exists.
    connect(routine, &LoginViaLocalDatabaseRoutine::done, this, &LoginViaDirectoryServerRoutine::done);
    routine->startAndDeleteLater();
    deleteLater();
}

// A change of the directory options ends a login under way, since its connections were opened with
// the former ones. The type is checked first because the cast is valid for that kind of event
// only.
void LoginViaDirectoryServerRoutine::onEngineEvent(const EngineEvent &event)
{
    if (!isOver() && event.type() == EngineEventType::ServerPropertyChanged
        && static_cast<const ServerPropertyChangedEngineEvent &>(event).serverProperty().type()
               == ServerPropertyType::DirectoryServerOptions)
        fail(LoginResponseStatus::DirectoryServerUnavailableError);
}

void LoginViaDirectoryServerRoutine::fail(LoginResponseStatus status)
{
    // Once only: later states of the connections it is closing, and the
    // guard, find it over.
    if (isOver())
        return;
    // Set before done is emitted, so that anything the receivers set off finds the login already
    // over.
    m_isOver = true;
    // The refusals at the start of startAndDeleteLater() come before the guard exists.
    if (m_guard)
        m_guard->stop();
    emit done(LoginResponse(m_loginRequest.requestId(), status, QByteArray(), -1,
                            m_server->settings().isCloudModeEnabled()),
              nullptr);
    // Deferred, because this often runs inside a signal of a child, such as the guard, which must
    // not be destroyed while it is emitting.
    deleteLater();
}

} // namespace network_message_processor_impl
