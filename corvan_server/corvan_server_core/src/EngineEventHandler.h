#pragma once

#include <QObject>

class AttachmentDeletedEngineEvent;
class AttachmentUpdatedEngineEvent;
class CorvanServer;
class DataSyncRequiredEventSender;
class Engine;
class EngineEvent;
class ServerPropertyChangedEngineEventHandler;
class TextMessage;
class UserCreatedEngineEvent;
class UserPicture;
class UserSession;
class UserUpdatedEngineEvent;

// Turns each change of the engine into what connected clients must learn:
// message and attachment events to the room's members, pushes of new
// messages to eligible devices, picture events, and a batched data-sync
// event for what clients only re-read. Runs inside the engine call that
// made the change and may call the engine again, so it keeps no reference
// into the engine's or the pools' containers across a call.
class EngineEventHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 SessionEndDelayInMillis = 1000;

    // The server's pools and managers must exist already.
    EngineEventHandler(CorvanServer *server, QObject *parent);

    void onEngineEvent(const EngineEvent &event);
    void handle(const UserCreatedEngineEvent &event);
    void handle(const UserUpdatedEngineEvent &event);
    void handleUserPictureChanged(const UserPicture &picture);
    void handleTextMessageCreated(const TextMessage &textMessage);
    void handle(const AttachmentUpdatedEngineEvent &event);
    void handle(const AttachmentDeletedEngineEvent &event);
    bool isEligibleForTextMessagePushNotification(UserSession *session, const TextMessage &textMessage);
    // Makes the new user a member of every room that adds new users, but
    // of none it belongs to already.
    static void joinRoomsThatAddNewUsers(Engine *engine, qint64 userId);

private:
    CorvanServer *const m_server;
    DataSyncRequiredEventSender *m_dataSyncRequiredEventSender;
    ServerPropertyChangedEngineEventHandler *m_serverPropertyChangedEngineEventHandler;
};
