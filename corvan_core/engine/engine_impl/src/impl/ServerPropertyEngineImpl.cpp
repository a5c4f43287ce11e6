/*
 * Reads and writes the server-wide settings, one ServerProperty record per type. A getter fetches
 * its record through serverPropertyByType and decodes it; a setter encodes its value and hands it
 * to setServerProperty, where the comparison with the stored record, the write, the refresh of the
 * cached permissions and the event take place in that order. The three permission getters share
 * this path but keep the decoded result in an optional, so storage is asked only while that
 * optional is empty. Some of the other getters answer with built-in defaults when no record
 * exists, and serverId creates its record on demand.
 */
#include "ServerPropertyEngineImpl.h"

#include "ByteArrayUtil.h"
#include "Engine.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyDao.h"
#include "Storage.h"

namespace engine_impl {

ServerPropertyEngineImpl::ServerPropertyEngineImpl(Storage *storage, Engine *engine)
    : ServerPropertyEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

// Only the first call reads and decodes the record; later calls return the copy until
// clearCachedPermissions empties it. There is no null check, so for a missing record the
// conversion of a null property decides the result, and that result is cached too.
GlobalPermissions ServerPropertyEngineImpl::basicGlobalPermissions()
{
    if (!m_basicGlobalPermissions)
        m_basicGlobalPermissions = serverPropertyByType(ServerPropertyType::BasicGlobalPermissions)
                                       .toBasicGlobalPermissions();
    return *m_basicGlobalPermissions;
}

void ServerPropertyEngineImpl::setBasicGlobalPermissions(const GlobalPermissions &permissions)
{
    setServerProperty(ServerProperty::fromBasicGlobalPermissions(permissions));
}

RoomPermissions ServerPropertyEngineImpl::basicPublicRoomPermissions()
{
    // An empty optional means "not read yet", not "no permissions": a permission set with nothing
    // granted is still a held value and is not read again.
    if (!m_basicPublicRoomPermissions)
        m_basicPublicRoomPermissions = serverPropertyByType(ServerPropertyType::BasicPublicRoomPermissions)
                                           .toBasicPublicRoomPermissions();
    return *m_basicPublicRoomPermissions;
}

void ServerPropertyEngineImpl::setBasicPublicRoomPermissions(const RoomPermissions &permissions)
{
    setServerProperty(ServerProperty::fromBasicPublicRoomPermissions(permissions));
}

RoomPermissions ServerPropertyEngineImpl::basicPrivateRoomPermissions()
{
    if (!m_basicPrivateRoomPermissions)
        m_basicPrivateRoomPermissions = serverPropertyByType(ServerPropertyType::BasicPrivateRoomPermissions)
                                            .toBasicPrivateRoomPermissions();
    return *m_basicPrivateRoomPermissions;
}

void ServerPropertyEngineImpl::setBasicPrivateRoomPermissions(const RoomPermissions &permissions)
{
    setServerProperty(ServerProperty::fromBasicPrivateRoomPermissions(permissions));
}

// Not cached: each call reads and decodes the record anew, so a row written straight through the
// DAO shows at once.
WebApiAccessTokens ServerPropertyEngineImpl::webApiAccessTokens()
{
    return serverPropertyByType(ServerPropertyType::WebApiAccessTokens).toWebApiAccessTokens();
}

void ServerPropertyEngineImpl::setWebApiAccessTokens(const WebApiAccessTokens &tokens)
{
    setServerProperty(ServerProperty::fromWebApiAccessTokens(tokens));
}

ServerSslOptions ServerPropertyEngineImpl::serverSslOptions()
{
    // The record is held in a local because it is needed twice, for the null test and for the
    // decoding. Defaults are returned without being stored, so the table still has no such record
    // after this call.
    const ServerProperty property = serverPropertyByType(ServerPropertyType::ServerSslOptions);
    return property.isNull() ? ServerSslOptions::defaultOptions() : property.toServerSslOptions();
}

void ServerPropertyEngineImpl::setServerSslOptions(const ServerSslOptions &options)
{
    setServerProperty(ServerProperty::fromServerSslOptions(options));
}

ServerPushNotificationOptions ServerPropertyEngineImpl::serverPushNotificationOptions()
{
    const ServerProperty property = serverPropertyByType(ServerPropertyType::ServerPushNotificationOptions);
    return property.isNull() ? ServerPushNotificationOptions::defaultOptions()
                             : property.toServerPushNotificationOptions();
}

void ServerPropertyEngineImpl::setServerPushNotificationOptions(const ServerPushNotificationOptions &options)
{
    setServerProperty(ServerProperty::fromServerPushNotificationOptions(options));
}

DirectoryServerOptions ServerPropertyEngineImpl::directoryServerOptions()
{
    const ServerProperty property = serverPropertyByType(ServerPropertyType::DirectoryServerOptions);
    return property.isNull() ? DirectoryServerOptions::defaultOptions() : property.toDirectoryServerOptions();
}

void ServerPropertyEngineImpl::setDirectoryServerOptions(const DirectoryServerOptions &options)
{
    setServerProperty(ServerProperty::fromDirectoryServerOptions(options));
}

SmtpServerOptions ServerPropertyEngineImpl::smtpServerOptions()
{
    const ServerProperty property = serverPropertyByType(ServerPropertyType::SmtpServerOptions);
    return property.isNull() ? SmtpServerOptions::defaultOptions() : property.toSmtpServerOptions();
}

void ServerPropertyEngineImpl::setSmtpServerOptions(const SmtpServerOptions &options)
{
    setServerProperty(ServerProperty::fromSmtpServerOptions(options));
}

UserSelfRegistrationOptions ServerPropertyEngineImpl::userSelfRegistrationOptions()
{
    const ServerProperty property = serverPropertyByType(ServerPropertyType::UserSelfRegistrationOptions);
    return property.isNull() ? UserSelfRegistrationOptions::defaultOptions()
                             : property.toUserSelfRegistrationOptions();
}

void ServerPropertyEngineImpl::setUserSelfRegistrationOptions(const UserSelfRegistrationOptions &options)
{
    setServerProperty(ServerProperty::fromUserSelfRegistrationOptions(options));
}

// A getter that may write: when no id is stored it draws 16 random bytes and stores them, and so
// can emit engineEvent during the call. Later calls return the same bytes.
QByteArray ServerPropertyEngineImpl::serverId()
{
    QByteArray serverId = serverPropertyByType(ServerPropertyType::ServerId).toServerId();
    if (!serverId.isEmpty())
        return serverId;
    // An empty stored id counts as none.
    serverId = ByteArrayUtil::generateRandomBytes(16);
    // Stored before it is handed out; otherwise the next call would find nothing and draw a
    // different id.
    setServerProperty(ServerProperty::fromServerId(serverId));
    return serverId;
}

void ServerPropertyEngineImpl::setServerId(const QByteArray &serverId)
{
    setServerProperty(ServerProperty::fromServerId(serverId));
}

SelfSignedSslCertificateOptions ServerPropertyEngineImpl::selfSignedSslCertificateOptions()
{
    return serverPropertyByType(ServerPropertyType::SelfSignedSslCertificateOptions)
        .toSelfSignedSslCertificateOptions();
}

void ServerPropertyEngineImpl::setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions &options)
{
    setServerProperty(ServerProperty::fromSelfSignedSslCertificateOptions(options));
}

// Empties only the copies; the stored records stay and no event is emitted. The next call of each
// permission getter reads its record again.
void ServerPropertyEngineImpl::clearCachedPermissions()
{
    m_basicGlobalPermissions.reset();
    m_basicPublicRoomPermissions.reset();
    m_basicPrivateRoomPermissions.reset();
}

// The common end of every setter. The old record has to be read before the write, both for the
// comparison and because the event carries the new and the old value.
void ServerPropertyEngineImpl::setServerProperty(const ServerProperty &serverProperty)
{
    const ServerProperty oldServerProperty = serverPropertyByType(serverProperty.type());
    // Setting an equal value ends here: no write, no event, and the cached copies stay as they
    // are.
    if (oldServerProperty == serverProperty)
        return;
    m_storage->serverPropertyDao()->insertOrReplaceServerProperty(serverProperty);
    // Before the event: a subscriber reading the record sees the new value.
    switch (serverProperty.type().value()) {
    case ServerPropertyType::BasicGlobalPermissions:
        // The copy is replaced rather than reset, so the next getter needs no read. It comes from
        // the same conversion the getter uses on a stored record.
        m_basicGlobalPermissions = serverProperty.toBasicGlobalPermissions();
        break;
    case ServerPropertyType::BasicPublicRoomPermissions:
        m_basicPublicRoomPermissions = serverProperty.toBasicPublicRoomPermissions();
        break;
    case ServerPropertyType::BasicPrivateRoomPermissions:
        m_basicPrivateRoomPermissions = serverProperty.toBasicPrivateRoomPermissions();
        break;
    // The other types have no decoded copy, so there is nothing to refresh for them.
    default:
        break;
    }
    emit engineEvent(ServerPropertyChangedEngineEvent(serverProperty, oldServerProperty));
}

// Reads storage at every call, with no copy at this level. Callers that fall back to defaults rely
// on isNull() being true for a type without a record.
ServerProperty ServerPropertyEngineImpl::serverPropertyByType(const ServerPropertyType &type)
{
    return m_storage->serverPropertyDao()->selectServerPropertyByType(type);
}

} // namespace engine_impl
