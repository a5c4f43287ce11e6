#include "CanUsersChangePasswordChangeWatcher.h"

#include "CorvanServer.h"
#include "EffectivePermissions.h"
#include "Engine.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "User.h"
#include "UserEngine.h"

#include <QDateTime>

namespace {

// The server's denial is one layer: a user granted the right personally,
// or an active administrator, still sets his own password and stays held
// to change it.
bool canUsersChangePasswordStillMayChange(const User &user, Engine *engine)
{
    if (user.isAdmin() && user.status() == UserStatus::Active)
        return true;
    return effectiveGlobalPermissions(user.userId(), engine).canChangePassword() == PermissionState::Granted;
}

} // namespace

CanUsersChangePasswordChangeWatcher::CanUsersChangePasswordChangeWatcher(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
{
    connect(m_server->engine(), &Engine::engineEvent, this, &CanUsersChangePasswordChangeWatcher::onEngineEvent);
}

void CanUsersChangePasswordChangeWatcher::onEngineEvent(const EngineEvent &event)
{
    if (event.type() != EngineEventType::ServerPropertyChanged)
        return;
    const auto &changed = static_cast<const ServerPropertyChangedEngineEvent &>(event);
    const PermissionState now = changed.serverProperty().toBasicGlobalPermissions().canChangePassword();
    const PermissionState before = changed.oldServerProperty().toBasicGlobalPermissions().canChangePassword();
    if (now == before || now != PermissionState::Denied)
        return;
    UserEngine *users = m_server->engine()->userEngine();
    // Each update re-enters the engine's subscribers; the list is our own copy.
    const QList<User> all = users->allUsers().users();
    for (const User &user : all) {
        if (!user.properties().isUserForcedToChangeItsPassword()
            || canUsersChangePasswordStillMayChange(user, m_server->engine()))
            continue;
        UserProperties properties = user.properties();
        properties.setUserForcedToChangeItsPassword(false);
        users->updateUser(User(user.userId(), user.userName(), user.passwordHash(), user.status(), user.isAdmin(),
                               properties, user.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    }
}
