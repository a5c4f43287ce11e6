/*
 * Forwards session and membership changes from the main thread's objects to the
 * UdpDatagramProcessor. Session signals are passed on at once, one call each. Membership events
 * are only collected in m_changedUserToRoomRelations, and a zero timer then runs
 * postUserToRoomRelations(), which asks the engine how each pair stands. Two flags steer this: one
 * says that a post is already scheduled, the other that it must carry the full set instead of the
 * changed pairs.
 */
#include "UdpDatagramProcessorHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineEvent.h"
#include "RoomCreatedEngineEvent.h"
#include "UdpDatagramProcessor.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationEngine.h"
#include "UserToRoomRelationSet.h"

#include <QTimer>

#include <utility>

UdpDatagramProcessorHandler::UdpDatagramProcessorHandler(UdpDatagramProcessor *processor, CorvanServer *server)
    : QObject(server)
    , m_processor(processor)
    , m_server(server)
{
    // The full set goes over first, as the later posts are normally only differences against it.
    m_processor->setUserToRoomRelations(m_server->engine()->userToRoomRelationEngine()->allUserToRoomRelations());
    UserSessionPool *pool = m_server->userSessionPool();
    // Sessions already in the pool are not walked here, so this object has to exist before the
    // first session is created for each to get its UDP connection.
    connect(pool, &UserSessionPool::userSessionCreated, this, &UdpDatagramProcessorHandler::onUserSessionCreated);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &UdpDatagramProcessorHandler::onUserSessionIsAboutToBeDestroyed);
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionUserIntercomSummaryChanged);
    connect(pool, &UserSessionPool::userSessionDiagnosticSettingsChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionDiagnosticSettingsChanged);
    connect(pool, &UserSessionPool::userSessionUdpCryptKeyChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionUdpCryptKeyChanged);
    connect(m_server->engine(), &Engine::engineEvent, this, &UdpDatagramProcessorHandler::onEngineEvent);
    connect(m_server->engine(), &Engine::engineEventsDropped, this,
            &UdpDatagramProcessorHandler::postAllUserToRoomRelationsAfterTheTurn);
    // A turn whose COMMIT failed may have been rolled back with the
    // memberships it made or deleted, which went over as changes.
    connect(m_server->engine(), &Engine::writeTransactionStored, this, [this](qint64, bool isStored) {
        // A stored transaction needs nothing more, because its events have already scheduled the
        // changed pairs.
        if (!isStored)
            postAllUserToRoomRelationsAfterTheTurn();
    });
}

void UdpDatagramProcessorHandler::onUserSessionCreated(UserSession *session)
{
    m_processor->createUdpConnection(session->userId(), session->userSessionId(), session->userSessionIdHash());
}

void UdpDatagramProcessorHandler::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    // The signal comes before the destruction, so the session can still be asked for its id.
    m_processor->deleteUdpConnectionByUserSessionId(session->userSessionId());
}

void UdpDatagramProcessorHandler::onUserSessionUserIntercomSummaryChanged(UserSession *session)
{
    m_processor->setUserIntercomSummary(session->userSessionId(), session->userIntercomSummary());
}

void UdpDatagramProcessorHandler::onUserSessionDiagnosticSettingsChanged(UserSession *session)
{
    m_processor->setVoiceEchoEnabled(session->userSessionId(),
                                     session->userSessionDiagnosticSettings().isVoiceEchoEnabled());
}

void UdpDatagramProcessorHandler::onUserSessionUdpCryptKeyChanged(UserSession *session)
{
    m_processor->setUdpCryptKey(session->userSessionId(), session->udpCryptKey());
}

void UdpDatagramProcessorHandler::onEngineEvent(const EngineEvent &event)
{
    switch (event.type().value()) {
    case EngineEventType::UserToRoomRelationCreated: {
        const auto &created = static_cast<const UserToRoomRelationCreatedEngineEvent &>(event);
        // Whether the pair was made or deleted is deliberately not noted: both cases append the
        // same kind of entry, and postUserToRoomRelations() looks up the outcome.
        m_changedUserToRoomRelations.append(UserToRoomRelation(created.userId(), created.roomId(), {}));
        break;
    }
    case EngineEventType::UserToRoomRelationDeleted: {
        const auto &deleted = static_cast<const UserToRoomRelationDeletedEngineEvent &>(event);
        m_changedUserToRoomRelations.append(UserToRoomRelation(deleted.userId(), deleted.roomId(), {}));
        break;
    }
    // A new room's event stands for its first members.
    case EngineEventType::RoomCreated: {
        const qint64 roomId = static_cast<const RoomCreatedEngineEvent &>(event).roomId();
        // Read while the event is handled. A member who also has an event of his own in this turn
        // is merged with this entry later, when the set is built.
        const FlatSet<qint64> userIds = m_server->engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId);
        for (qint64 userId : userIds.list())
            m_changedUserToRoomRelations.append(UserToRoomRelation(userId, roomId, {}));
        break;
    }
    default:
        // Other events leave before the call below, so they schedule no post.
        return;
    }
    postUserToRoomRelationsAfterTheTurn();
}

void UdpDatagramProcessorHandler::postAllUserToRoomRelationsAfterTheTurn()
{
    // Set even when a post is already scheduled: that post then sends the full set instead of the
    // pairs collected so far.
    m_isAllUserToRoomRelationsPostPending = true;
    postUserToRoomRelationsAfterTheTurn();
}

void UdpDatagramProcessorHandler::postUserToRoomRelationsAfterTheTurn()
{
    // Ten changes in one turn thus lead to one timer and one post.
    if (m_isUserToRoomRelationsPostPending)
        return;
    m_isUserToRoomRelationsPostPending = true;
    // After the turn, when the engine has committed the changes.
    QTimer::singleShot(0, this, &UdpDatagramProcessorHandler::postUserToRoomRelations);
}

void UdpDatagramProcessorHandler::postUserToRoomRelations()
{
    // Cleared before the work, so that a change arriving from here on schedules a post of its own.
    m_isUserToRoomRelationsPostPending = false;
    UserToRoomRelationEngine *relations = m_server->engine()->userToRoomRelationEngine();
    // Each pair once; a pair made and deleted within the turn is taken as it ends.
    const UserToRoomRelationSet changed(std::exchange(m_changedUserToRoomRelations, {}));
    // The collected pairs were taken out above in either case. The full set covers them, so they
    // must not go over again with the next post.
    if (std::exchange(m_isAllUserToRoomRelationsPostPending, false)) {
        m_processor->setUserToRoomRelations(relations->allUserToRoomRelations());
        return;
    }
    QList<UserToRoomRelation> created;
    QList<UserToRoomRelation> deleted;
    for (const UserToRoomRelation &relation : changed.relations()) {
        // The engine's present state decides. A pair deleted and made again in one turn goes over
        // as created, though the processor may hold it already; one made and deleted goes over as
        // deleted, though the processor may never have had it. changeUserToRoomRelations() has to
        // cope with both.
        if (relations->findUserToRoomRelationByUserIdAndRoomId(relation.userId(), relation.roomId()).isNull())
            deleted.append(relation);
        else
            created.append(relation);
    }
    m_processor->changeUserToRoomRelations(UserToRoomRelationSet(created), UserToRoomRelationSet(deleted));
}
