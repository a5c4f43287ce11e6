#include "UdpDatagramProcessorHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineEvent.h"
#include "UdpDatagramProcessor.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"

#include <QTimer>

UdpDatagramProcessorHandler::UdpDatagramProcessorHandler(UdpDatagramProcessor *processor, CorvanServer *server)
    : QObject(server)
    , m_processor(processor)
    , m_server(server)
{
    m_processor->setUserToRoomRelations(m_server->engine()->userToRoomRelationEngine()->allUserToRoomRelations());
    UserSessionPool *pool = m_server->userSessionPool();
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
            &UdpDatagramProcessorHandler::postUserToRoomRelationsAfterTheTurn);
}

void UdpDatagramProcessorHandler::onUserSessionCreated(UserSession *session)
{
    m_processor->createUdpConnection(session->userId(), session->userSessionId(), session->userSessionIdHash());
}

void UdpDatagramProcessorHandler::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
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
    case EngineEventType::UserToRoomRelationCreated:
    case EngineEventType::UserToRoomRelationUpdated:
    case EngineEventType::UserToRoomRelationDeleted:
    // A new room's event stands for its first members.
    case EngineEventType::RoomCreated:
        break;
    default:
        return;
    }
    postUserToRoomRelationsAfterTheTurn();
}

void UdpDatagramProcessorHandler::postUserToRoomRelationsAfterTheTurn()
{
    if (m_isUserToRoomRelationsPostPending)
        return;
    m_isUserToRoomRelationsPostPending = true;
    // After the turn, when the engine has committed the changes.
    QTimer::singleShot(0, this, &UdpDatagramProcessorHandler::postUserToRoomRelations);
}

void UdpDatagramProcessorHandler::postUserToRoomRelations()
{
    m_isUserToRoomRelationsPostPending = false;
    m_processor->setUserToRoomRelations(m_server->engine()->userToRoomRelationEngine()->allUserToRoomRelations());
}
