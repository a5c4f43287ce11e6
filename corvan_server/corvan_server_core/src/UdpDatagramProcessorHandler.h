#pragma once

#include "UserToRoomRelation.h"

#include <QList>
#include <QObject>

class CorvanServer;
class EngineEvent;
class UdpDatagramProcessor;
class UserSession;

// Keeps the UDP thread's copies in step with the main thread: a UDP
// connection per session, each session's key, intercom summary and voice
// echo flag, and the members of every room. The memberships an event-loop
// turn made or deleted go over once the turn ends, as they stand then:
// a change costs what it changes, not a copy of every membership. All of
// them go over only at the start, after changes that went unannounced
// (Engine::engineEventsDropped) and after a write that was lost, whose
// changes were announced but not kept.
class UdpDatagramProcessorHandler : public QObject
{
    Q_OBJECT

public:
    UdpDatagramProcessorHandler(UdpDatagramProcessor *processor, CorvanServer *server);

    void onUserSessionCreated(UserSession *session);
    void onUserSessionIsAboutToBeDestroyed(UserSession *session);
    void onUserSessionUserIntercomSummaryChanged(UserSession *session);
    void onUserSessionDiagnosticSettingsChanged(UserSession *session);
    void onUserSessionUdpCryptKeyChanged(UserSession *session);
    void onEngineEvent(const EngineEvent &event);

private:
    void postAllUserToRoomRelationsAfterTheTurn();
    void postUserToRoomRelationsAfterTheTurn();
    void postUserToRoomRelations();

    UdpDatagramProcessor *m_processor;
    CorvanServer *m_server;
    bool m_isUserToRoomRelationsPostPending = false;
    bool m_isAllUserToRoomRelationsPostPending = false;
    // The pairs whose membership changed this turn, a pair maybe more than once.
    QList<UserToRoomRelation> m_changedUserToRoomRelations;
};
