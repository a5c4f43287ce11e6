/*
 * Passes on what the engine changed to the clients it concerns. One slot receives the engine's
 * events and picks a handler by type: messages, attachments and pictures go out directly as
 * protocol events, while changes to users, rooms and memberships are handed as user ids to the
 * data-sync sender. TcpConnectionFinder chooses the receiving connections, by room or by user. A
 * handler may itself change the engine, whose new events then pass through the same slot before
 * the first call returns. A new message also goes out as a push, to each session that passes the
 * eligibility test.
 */
#include "EngineEventHandler.h"

#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "CorvanServer.h"
#include "DataSyncRequiredEventSender.h"
#include "Engine.h"
#include "EngineError.h"
#include "PresenceStatusManager.h"
#include "PushNotificationSender.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomEngine.h"
#include "RoomUpdatedEngineEvent.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyChangedEngineEventHandler.h"
#include "ServerPropertyEngine.h"
#include "TcpConnectionFinder.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessageEngine.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserCreatedEngineEvent.h"
#include "UserDeletedEngineEvent.h"
#include "UserEngine.h"
#include "UserPicture.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureDeletedEngineEvent.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserUpdatedEngineEvent.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationEngine.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"
#include "client_server_protocol/AttachmentCreatedEvent.h"
#include "client_server_protocol/AttachmentDeletedEvent.h"
#include "client_server_protocol/AttachmentUpdatedEvent.h"
#include "client_server_protocol/TextMessageCreatedEvent.h"
#include "client_server_protocol/TextMessageDeletedEvent.h"
#include "client_server_protocol/TextMessageUpdatedEvent.h"
#include "client_server_protocol/UserPictureChangedEvent.h"

using namespace client_server_protocol;

EngineEventHandler::EngineEventHandler(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_dataSyncRequiredEventSender(new DataSyncRequiredEventSender(server, this))
    , m_serverPropertyChangedEngineEventHandler(new ServerPropertyChangedEngineEventHandler(server, this))
{
    // Connected last, when both helpers exist: an event that arrived earlier would reach the slot
    // with their pointers not yet set.
    connect(m_server->engine(), &Engine::engineEvent, this, &EngineEventHandler::onEngineEvent);
}

void EngineEventHandler::onEngineEvent(const EngineEvent &event)
{
    Engine *engine = m_server->engine();
    const TcpConnectionFinder finder(m_server);
    // The type value alone decides the cast, with no check at run time. Each case must name the
    // very class that reports this type; a mismatch would be undefined behaviour, not an error.
    switch (event.type().value()) {
    case EngineEventType::UserCreated:
        handle(static_cast<const UserCreatedEngineEvent &>(event));
        break;
    case EngineEventType::UserUpdated:
        handle(static_cast<const UserUpdatedEngineEvent &>(event));
        break;
    // The event brings the ids to notify, so nobody has to be looked up through a user who is
    // gone. Deleted rooms and memberships work the same way below.
    case EngineEventType::UserDeleted:
        m_dataSyncRequiredEventSender->schedule(static_cast<const UserDeletedEngineEvent &>(event).usersToNotify());
        break;
    case EngineEventType::UserPictureChanged:
        handleUserPictureChanged(static_cast<const UserPictureChangedEngineEvent &>(event).userPicture());
        break;
    case EngineEventType::UserPictureDeleted:
        // Clients take an empty picture for none.
        handleUserPictureChanged(UserPicture(static_cast<const UserPictureDeletedEngineEvent &>(event).userId(),
                                        QByteArray(), UserPictureProperties(), 0, 0));
        break;
    // The room exists, so its readers can be asked from the engine at this moment; the same holds
    // for an updated room.
    case EngineEventType::RoomCreated:
        m_dataSyncRequiredEventSender->schedule(
            engine->userEngine()->userIdsByRoomId(static_cast<const RoomCreatedEngineEvent &>(event).roomId()));
        break;
    case EngineEventType::RoomUpdated:
        m_dataSyncRequiredEventSender->schedule(
            engine->userEngine()->userIdsByRoomId(static_cast<const RoomUpdatedEngineEvent &>(event).roomId()));
        break;
    case EngineEventType::RoomDeleted:
        m_dataSyncRequiredEventSender->schedule(static_cast<const RoomDeletedEngineEvent &>(event).usersToNotify());
        break;
    case EngineEventType::ChatHistoryCleared:
        m_dataSyncRequiredEventSender->schedule(
            static_cast<const ChatHistoryClearedEngineEvent &>(event).usersToNotify());
        break;
    case EngineEventType::UserToRoomRelationCreated:
        m_dataSyncRequiredEventSender->scheduleUsersSharingRoomsWith(
            static_cast<const UserToRoomRelationCreatedEngineEvent &>(event).userId());
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        m_dataSyncRequiredEventSender->scheduleUsersSharingRoomsWith(
            static_cast<const UserToRoomRelationUpdatedEngineEvent &>(event).userId());
        break;
    // Unlike the two cases above, this one can't search for users sharing rooms: with the
    // membership gone, someone who shared only this room would not be found. The event therefore
    // carries the list.
    case EngineEventType::UserToRoomRelationDeleted:
        m_dataSyncRequiredEventSender->schedule(
            static_cast<const UserToRoomRelationDeletedEngineEvent &>(event).usersToNotify());
        break;
    // The list is kept in a local variable for the loop. In a range-for over the chained calls, a
    // temporary in the middle of the chain could be destroyed before the first turn. The updated
    // messages below are held in the same way.
    case EngineEventType::TextMessagesCreated: {
        const QList<TextMessage> created =
            static_cast<const TextMessagesCreatedEngineEvent &>(event).textMessages().textMessages();
        for (const TextMessage &textMessage : created)
            handleTextMessageCreated(textMessage);
        break;
    }
    case EngineEventType::TextMessagesUpdated: {
        const QList<TextMessage> updated =
            static_cast<const TextMessagesUpdatedEngineEvent &>(event).textMessages().textMessages();
        for (const TextMessage &textMessage : updated)
            finder.connectionsOfRoomUsers(textMessage.roomId()).sendToEachClient(TextMessageUpdatedEvent(textMessage));
        break;
    }
    // The event carries the deleted message itself, so its room is known without asking the engine
    // for a message that no longer exists.
    case EngineEventType::TextMessageDeleted: {
        const TextMessage &deleted = static_cast<const TextMessageDeletedEngineEvent &>(event).textMessage();
        finder.connectionsOfRoomUsers(deleted.roomId()).sendToClient(TextMessageDeletedEvent(deleted.textMessageId()));
        break;
    }
    case EngineEventType::AttachmentCreated: {
        const Attachment &attachment = static_cast<const AttachmentCreatedEngineEvent &>(event).attachment();
        finder.connectionsOfRoomUsers(attachment.roomId()).sendToEachClient(AttachmentCreatedEvent(attachment));
        break;
    }
    case EngineEventType::AttachmentUpdated:
        handle(static_cast<const AttachmentUpdatedEngineEvent &>(event));
        break;
    case EngineEventType::AttachmentDeleted:
        handle(static_cast<const AttachmentDeletedEngineEvent &>(event));
        break;
    case EngineEventType::ServerPropertyChanged:
        m_serverPropertyChangedEngineEventHandler->handle(static_cast<const ServerPropertyChangedEngineEvent &>(event));
        break;
    // Event types without a case of their own reach no client from here.
    default:
        break;
    }
}

void EngineEventHandler::handle(const UserCreatedEngineEvent &event)
{
    const qint64 userId = event.userId();
    Engine *engine = m_server->engine();
    // Scheduled before the rooms are joined, so this covers the users related at this point. Those
    // met through an automatically joined room are covered by the event of that membership.
    m_dataSyncRequiredEventSender->schedule(engine->userEngine()->relatedUserIdsByUserId(userId));
    // Each membership re-enters this handler with its own event.
    joinRoomsThatAddNewUsers(engine, userId);
}

void EngineEventHandler::joinRoomsThatAddNewUsers(Engine *engine, qint64 userId)
{
    UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    // A local copy of the set, because createUserToRoomRelation raises an event that runs this
    // handler again in the middle of the loop.
    const RoomSet rooms = engine->roomEngine()->allRooms();
    for (const Room &room : rooms.rooms()) {
        // The room's flag is tested first, so the membership lookup is made only for rooms that
        // add new users.
        if (room.properties().autoAddNewUsersToThisRoom()
            && relations->findUserToRoomRelationByUserIdAndRoomId(userId, room.roomId()).isNull())
            relations->createUserToRoomRelation(
                UserToRoomRelation(userId, room.roomId(), UserToRoomRelationProperties()));
    }
}

void EngineEventHandler::handle(const UserUpdatedEngineEvent &event)
{
    const User &user = event.user();
    const User &oldUser = event.oldUser();
    // A new name, a new password hash or any status other than active ends the user's sessions. A
    // changed job title, for example, leaves them alone. Only the new status counts, not the one
    // before.
    const bool keepsSessions = user.userName() == oldUser.userName() && user.passwordHash() == oldUser.passwordHash()
                               && user.status() == UserStatus::Active;
    // With the delay of 1000 ms the sessions outlive this call but are already marked as ending.
    // Other code has to reckon with such sessions in the pool: the push test below skips them, and
    // IntercomSummaryManager empties their summary.
    if (!keepsSessions) {
        // Their snapshots go with the change, so that a crash after its
        // answer brings none of them back; the sessions late enough for the
        // answer to the request that made the change.
        for (UserSession *session : m_server->userSessionPool()->userSessionsByUserId(user.userId()))
            session->end(SessionEndDelayInMillis);
    }
    m_dataSyncRequiredEventSender->schedule(m_server->engine()->userEngine()->relatedUserIdsByUserId(user.userId()));
    // His other devices show him too, in no room as well.
    m_dataSyncRequiredEventSender->schedule(QList<qint64>{user.userId()});
}

// The picture as the engine wrote it: reading it back would copy up to
// 4 MiB on the main thread.
void EngineEventHandler::handleUserPictureChanged(const UserPicture &picture)
{
    // Stored and deleted pictures both arrive here, so clients get one kind of event for either
    // and tell them apart by whether the picture is empty.
    TcpConnectionFinder(m_server).connectionsOfAdminsAndRelatedUsers(picture.userId()).sendToClient(
        UserPictureChangedEvent(picture));
}

void EngineEventHandler::handleTextMessageCreated(const TextMessage &textMessage)
{
    // Sent before the tests for pushing, so connected members get the message whether or not
    // pushes are set up.
    TcpConnectionFinder(m_server).connectionsOfRoomUsers(textMessage.roomId()).sendToEachClient(
        TextMessageCreatedEvent(textMessage));
    PushNotificationSender *sender = m_server->pushNotificationSender();
    // The sender may be null, in which case no pushes go out. The server-wide switch is read anew
    // for each message, so a change applies from the next one on.
    if (!sender || !m_server->engine()->serverPropertyEngine()->serverPushNotificationOptions().isPushNotificationsEnabled())
        return;
    // Goes by session, not by user: someone with two devices in the room is tested twice, each
    // time with that session's own token and options, and may get a push on one and not on the
    // other.
    for (UserSession *session : m_server->userSessionPool()->userSessionsByRoomIds({textMessage.roomId()})) {
        if (isEligibleForTextMessagePushNotification(session, textMessage))
            sender->sendTextMessage(textMessage, session->pushNotificationTarget());
    }
}

void EngineEventHandler::handle(const AttachmentUpdatedEngineEvent &event)
{
    const Attachment attachment = event.attachment();
    // An attachment whose message the engine can't find is logged, and no client hears of it, in
    // neither the new room nor the former one.
    if (m_server->engine()->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId()).isNull()) {
        qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(attachment.textMessageId());
        return;
    }
    const TcpConnectionFinder finder(m_server);
    finder.connectionsOfRoomUsers(attachment.roomId()).sendToEachClient(AttachmentUpdatedEvent(attachment));
    // Moved into a message of another room: whoever reads only the room it
    // left sees it go, as by a deletion; where it went is not his to learn.
    const qint64 formerRoomId = event.oldAttachment().roomId();
    // In the usual case the room is unchanged and the update sent above is all there is to do.
    if (formerRoomId == attachment.roomId())
        return;
    UserEngine *users = m_server->engine()->userEngine();
    // Suppose an attachment moves from a room read by users 1, 2 and 3 to one read by 2 and 4.
    // Users 2 and 4 have got the update above; 1 and 3 are left in formerReaders and get a
    // deletion. User 2 reads both rooms and must not get the deletion as well, or the attachment
    // just updated would vanish for him.
    const FlatSet<qint64> readers = users->userIdsByRoomId(attachment.roomId());
    const FlatSet<qint64> formerRoomReaders = users->userIdsByRoomId(formerRoomId);
    QList<qint64> formerReaders;
    for (qint64 userId : formerRoomReaders.list()) {
        if (!readers.contains(userId))
            formerReaders.append(userId);
    }
    finder.connectionsOfUsers(formerReaders).sendToClient(AttachmentDeletedEvent(attachment.attachmentId()));
}

void EngineEventHandler::handle(const AttachmentDeletedEngineEvent &event)
{
    // The event names the message but not the room, so the room comes from the message. The
    // message must still be in the engine when this runs; otherwise the deletion is logged and not
    // sent.
    const TextMessage textMessage =
        m_server->engine()->textMessageEngine()->findTextMessageByTextMessageId(event.textMessageId());
    if (textMessage.isNull()) {
        qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(event.textMessageId());
        return;
    }
    TcpConnectionFinder(m_server).connectionsOfRoomUsers(textMessage.roomId()).sendToClient(
        AttachmentDeletedEvent(event.attachmentId()));
}

bool EngineEventHandler::isEligibleForTextMessagePushNotification(UserSession *session,
                                                                 const TextMessage &textMessage)
{
    const qint64 userId = session->userId();
    // An ending session's device is being logged out, or has logged in
    // again with a session of its own that gets the push.
    if (session->clientDeviceToken().isEmpty() || session->isEnding() || userId == textMessage.userId())
        return false;
    Engine *engine = m_server->engine();
    const UserToRoomRelation membership =
        engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, textMessage.roomId());
    // The caller picked this session by the room, so a missing membership means that pool and
    // engine disagree. It is logged as critical and gives no push; a missing user below is treated
    // alike.
    if (membership.isNull()) {
        qCritical().noquote() << EngineError::userToRoomRelationNotFound(userId, textMessage.roomId());
        return false;
    }
    // Muting belongs to the membership: it silences this one room on all the user's devices, while
    // the options below belong to the single session.
    if (membership.properties().isNotificationsMuted())
        return false;
    if (engine->userEngine()->findUserByUserId(userId).isNull()) {
        qCritical().noquote() << EngineError::userNotFoundByUserId(userId);
        return false;
    }
    const UserPushNotificationOptions &options = session->userPushNotificationOptions();
    if (!options.isPushNotificationsEnabled())
        return false;
    // The presence is the user's as a whole, but the statuses it is compared with are the
    // session's own. If that set is empty, no status matches and the device gets no push.
    const PresenceStatus status = m_server->presenceStatusManager()->finalPresenceStatus(userId);
    return options.presenceStatusesWithPushEnabled().contains(qint8(status.toInt()));
}
