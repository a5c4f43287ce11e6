/*
 * Keeps the last answer of a rule and refreshes it on engine events. Each event goes through
 * onEngineEvent() to updatePermission(), which runs the subclass's determinePermission() and
 * stores and announces the result only if it differs. The other methods are tests that rules
 * share; they read the engine anew on each call and keep nothing.
 */
#include "PermissionWatcher.h"

#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "PermissionExplanation.h"
#include "TextMessage.h"
#include "User.h"
#include "UserEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

PermissionWatcher::PermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent)
    : QObject(parent)
    , m_requesterUserId(requesterUserId)
    , m_engine(engine)
{
    // Only connects: a virtual call from here would reach this class's determinePermission() and
    // not the subclass's, so the first evaluation is left to the subclass.
    connect(engine, &Engine::engineEvent, this, &PermissionWatcher::onEngineEvent);
}

Permission PermissionWatcher::permission() const
{
    return m_permission;
}

Permission PermissionWatcher::determinePermission() const
{
    qCritical() << "Implement me in subclass";
    return Permission::denied();
}

void PermissionWatcher::updatePermission()
{
    Permission permission = determinePermission();
    // The explanation counts too: a denial whose reason changes is announced although isGranted()
    // stays false.
    if (permission == m_permission)
        return;
    // Stored before the signal, so a slot that calls permission() reads the new answer.
    m_permission = std::move(permission);
    emit changed();
}

bool PermissionWatcher::isActiveAdmin(const User &user)
{
    return !user.isNull() && user.isAdmin() && user.status() == UserStatus::Active;
}

bool PermissionWatcher::isRequesterActiveAdmin() const
{
    return isActiveAdmin(m_engine->userEngine()->findUserByUserId(m_requesterUserId));
}

bool PermissionWatcher::isRoomModerator(qint64 roomId) const
{
    const UserToRoomRelation relation =
        m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(m_requesterUserId, roomId);
    if (relation.isNull()) {
        qCritical().noquote() << EngineError::userToRoomRelationNotFound(m_requesterUserId, roomId);
        return false;
    }
    return relation.properties().isModerator();
}

Permission PermissionWatcher::textMessageOwnerPermission(const TextMessage &textMessage, ByThreadRight right) const
{
    // The administrator test stands first, so an administrator outside the room causes no critical
    // log line in isRoomModerator().
    if (isRequesterActiveAdmin() || isRoomModerator(textMessage.roomId()))
        return Permission::granted();
    if (textMessage.userId() != m_requesterUserId)
        return Permission::denied(PermissionExplanation::requesterIsNotTheOwnerOfThisTextMessage());
    const RoomPermissions permissions = effectiveRoomPermissions(m_requesterUserId, textMessage.roomId(), m_engine);
    const bool inDiscussion = textMessage.hasParentTextMessage();
    return Permission::grantedIf((permissions.*right)(inDiscussion) == PermissionState::Granted);
}

void PermissionWatcher::onEngineEvent(const EngineEvent &)
{
    updatePermission();
}
