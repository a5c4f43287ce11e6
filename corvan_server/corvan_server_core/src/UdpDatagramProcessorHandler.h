#pragma once

#include <QObject>

class CorvanServer;
class EngineEvent;
class UdpDatagramProcessor;
class UserSession;

// Keeps the UDP thread's copies in step with the main thread: a UDP
// connection per session, each session's key, intercom summary and voice
// echo flag, and the members of every room. Membership changes of one
// event-loop turn go over as one copy at the end of the turn, so a change
// of many memberships copies the members once, not once per change, and
// so do changes that went unannounced (Engine::engineEventsDropped).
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
    void postUserToRoomRelationsAfterTheTurn();
    void postUserToRoomRelations();

    UdpDatagramProcessor *m_processor;
    CorvanServer *m_server;
    bool m_isUserToRoomRelationsPostPending = false;
};
