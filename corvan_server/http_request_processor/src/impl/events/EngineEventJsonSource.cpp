/*
 * Turns one engine event into the JSON frames that one viewer gets. The event's type selects the
 * frames, and room membership decides whether the viewer gets them, except for a deleted room,
 * where the event carries its own list of users. The helpers fill hashes the first time a room,
 * message or frame text is asked for, and later viewers of the same event read from them. A value
 * once found is not looked up again, so an instance used for a second event would answer with old
 * data.
 */
#include "EngineEventJsonSource.h"

#include "EntityJson.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentEngine.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "Engine.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomEngine.h"
#include "RoomUpdatedEngineEvent.h"
#include "RoomsDisplayNamesWatcher.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessageEngine.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserToRoomRelationEngine.h"

#include <QJsonArray>

namespace http_request_processor_impl {

EngineEventJsonSource::EngineEventJsonSource(Engine *engine)
    : m_engine(engine)
{
}

// The member set is fetched once per room, so the viewers of one event are judged by the same
// members. An empty set is kept as well and simply lets nobody through.
bool EngineEventJsonSource::maySeeRoom(qint64 roomId, qint64 viewerId)
{
    auto it = m_membersByRoomId.find(roomId);
    if (it == m_membersByRoomId.end())
        it = m_membersByRoomId.insert(roomId, m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId));
    return it->contains(viewerId);
}

// Builds and caches the object of a message already at hand, without looking the message itself
// up. The reference points into the hash and holds only until the next insertion there, so it must
// be used or copied at once.
const QJsonObject &EngineEventJsonSource::textMessageJson(const TextMessage &textMessage)
{
    auto it = m_textMessageJsonById.find(textMessage.textMessageId());
    // An entry without a value is left by a lookup by id that found nothing. A message handed in
    // here replaces it.
    if (it == m_textMessageJsonById.end() || !it->has_value()) {
        const qint64 id = textMessage.textMessageId();
        // A reply has no discussion of its own; the engine refuses to
        // count one, with a critical line.
        const int commentCount =
            textMessage.hasParentTextMessage()
                ? 0
                : int(m_engine->textMessageEngine()->discussionTextMessageIdsByTopLevelTextMessageId(id).list().size());
        it = m_textMessageJsonById.insert(
            id, textMessageToJson(textMessage, m_engine->attachmentEngine()->attachmentsByTextMessageId(id).attachments(),
                                  commentCount));
    }
    return **it;
}

// Looks a message up by id, and on a find goes through the overload above, so both fill the same
// cache. The pointer is as short-lived as that overload's reference.
const QJsonObject *EngineEventJsonSource::textMessageJson(qint64 textMessageId)
{
    auto it = m_textMessageJsonById.constFind(textMessageId);
    if (it != m_textMessageJsonById.cend())
        return it->has_value() ? &**it : nullptr;
    const TextMessage textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull()) {
        // The miss is remembered too, so the next viewer does not ask the engine again.
        m_textMessageJsonById.insert(textMessageId, std::nullopt);
        return nullptr;
    }
    return &textMessageJson(textMessage);
}

// Each id must belong to a message that can be found, because the looked-up pointer is used
// without a null test. Both callers resolve their ids through textMessageJson before they come
// here.
QString EngineEventJsonSource::messagesFrame(JsonEventType type, const QList<qint64> &textMessageIds)
{
    // The key is the type's number and the ids in order: TextMessagesUpdated (1) for messages 5
    // and 7 gives "1,5,7". The commas keep 5 and 7 apart from 57, and viewers who see different
    // subsets get different keys.
    QString key = QString::number(int(type.value()));
    for (qint64 id : textMessageIds)
        key += QLatin1Char(',') + QString::number(id);
    auto it = m_sharedFrames.constFind(key);
    if (it != m_sharedFrames.cend())
        return *it;
    QJsonArray messages;
    for (qint64 id : textMessageIds)
        messages.append(*textMessageJson(id));
    const QString frame = JsonEvent(type, QJsonObject{{QStringLiteral("messages"), messages}}).toJson();
    m_sharedFrames.insert(key, frame);
    return frame;
}

// Holds the part of a room frame that does not depend on the viewer. A missing room is stored as
// an empty optional, so it is looked up only once.
const EngineEventJsonSource::SharedRoom *EngineEventJsonSource::sharedRoom(qint64 roomId)
{
    auto it = m_roomsById.constFind(roomId);
    if (it == m_roomsById.cend()) {
        Room room = m_engine->roomEngine()->findRoomByRoomId(roomId);
        std::optional<SharedRoom> shared;
        if (!room.isNull())
            shared = SharedRoom{std::move(room),
                                m_engine->textMessageEngine()->findLastTopLevelTextMessageByRoomId(roomId)};
        it = m_roomsById.insert(roomId, std::move(shared));
    }
    return it->has_value() ? &**it : nullptr;
}

// Joins the shared room with the viewer's own relation, display name and unread count, which is
// why this text is built on every call and not kept in m_sharedFrames. Membership is not tested
// here; the callers do that first. An empty string means the room does not exist, and the callers
// then add no frame.
QString EngineEventJsonSource::roomFrame(JsonEventType type, qint64 roomId, qint64 viewerId)
{
    const SharedRoom *shared = sharedRoom(roomId);
    if (!shared)
        return QString();
    const QJsonObject json = roomToJson(
        shared->room,
        m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(viewerId, roomId),
        RoomsDisplayNamesWatcher::instance(m_engine)->roomDisplayName(roomId, viewerId),
        m_engine->textMessageEngine()->unreadTextMessagesSummaryByUserId(viewerId).unreadCountInRoom(roomId),
        shared->lastTopLevelMessage);
    return JsonEvent(type, QJsonObject{{QStringLiteral("room"), json}}).toJson();
}

// Adds the messages first, then their parents, then one update per room. For a new reply 9 to
// message 4 in room 2, a member gets TextMessagesCreated with 9, TextMessagesUpdated with 4 and
// RoomUpdated for 2.
void EngineEventJsonSource::addMessageFrames(const QList<TextMessage> &textMessages, JsonEventType type,
                                             bool withParents, qint64 viewerId, QStringList *frames)
{
    QList<qint64> visible;
    QList<qint64> parents;
    // A set, so that several messages in one room lead to a single RoomUpdated.
    FlatSet<qint64> roomIds;
    for (const TextMessage &textMessage : textMessages) {
        if (!maySeeRoom(textMessage.roomId(), viewerId))
            continue;
        // Called for its effect on the cache: messagesFrame later finds the object by id without
        // fetching the message again.
        textMessageJson(textMessage);
        visible.append(textMessage.textMessageId());
        roomIds.insert(textMessage.roomId());
        // A parent that no longer exists is left out here, which keeps the precondition of
        // messagesFrame.
        if (withParents && textMessage.hasParentTextMessage() && textMessageJson(textMessage.parentTextMessageId()))
            parents.append(textMessage.parentTextMessageId());
    }
    if (!visible.isEmpty())
        frames->append(messagesFrame(type, visible));
    if (!parents.isEmpty())
        frames->append(messagesFrame(JsonEventType::TextMessagesUpdated, parents));
    for (qint64 roomId : roomIds.list()) {
        const QString frame = roomFrame(JsonEventType::RoomUpdated, roomId, viewerId);
        if (!frame.isEmpty())
            frames->append(frame);
    }
}

QStringList EngineEventJsonSource::framesFor(const EngineEvent &event, qint64 viewerId)
{
    QStringList frames;
    auto addRoom = [&](JsonEventType type, qint64 roomId) {
        if (!maySeeRoom(roomId, viewerId))
            return;
        const QString frame = roomFrame(type, roomId, viewerId);
        if (!frame.isEmpty())
            frames.append(frame);
    };
    // Takes only a message id, so the room to check is read back from the message's JSON. This
    // depends on textMessageToJson writing a numeric "roomId". A message that is gone yields no
    // frame.
    auto addUpdatedMessage = [&](qint64 textMessageId) {
        const QJsonObject *json = textMessageJson(textMessageId);
        if (json && maySeeRoom(qint64(json->value(QLatin1String("roomId")).toInteger()), viewerId))
            frames.append(messagesFrame(JsonEventType::TextMessagesUpdated, {textMessageId}));
    };

    switch (event.type().value()) {
    case EngineEventType::RoomCreated:
        addRoom(JsonEventType::RoomCreated, static_cast<const RoomCreatedEngineEvent &>(event).roomId());
        break;
    case EngineEventType::RoomUpdated:
        addRoom(JsonEventType::RoomUpdated, static_cast<const RoomUpdatedEngineEvent &>(event).roomId());
        break;
    case EngineEventType::RoomDeleted: {
        const auto &deleted = static_cast<const RoomDeletedEngineEvent &>(event);
        // The recipients come from the event and not from maySeeRoom, so this case does not depend
        // on what the engine still knows of the deleted room.
        if (deleted.usersToNotify().contains(viewerId))
            frames.append(JsonEvent(JsonEventType::RoomDeleted, QJsonObject{{QStringLiteral("roomId"), deleted.roomId()}})
                              .toJson());
        break;
    }
    case EngineEventType::TextMessagesCreated:
        addMessageFrames(static_cast<const TextMessagesCreatedEngineEvent &>(event).textMessages().textMessages(),
                         JsonEventType::TextMessagesCreated, true, viewerId, &frames);
        break;
    // Parents are left out: an update leaves the number of replies, and so the parent's comment
    // count, as it was.
    case EngineEventType::TextMessagesUpdated:
        addMessageFrames(static_cast<const TextMessagesUpdatedEngineEvent &>(event).textMessages().textMessages(),
                         JsonEventType::TextMessagesUpdated, false, viewerId, &frames);
        break;
    case EngineEventType::TextMessageDeleted: {
        const TextMessage &deleted = static_cast<const TextMessageDeletedEngineEvent &>(event).textMessage();
        if (!maySeeRoom(deleted.roomId(), viewerId))
            break;
        frames.append(JsonEvent(JsonEventType::TextMessageDeleted,
                                QJsonObject{{QStringLiteral("messageId"), deleted.textMessageId()},
                                            {QStringLiteral("parentMessageId"), deleted.parentTextMessageId()},
                                            {QStringLiteral("roomId"), deleted.roomId()}})
                          .toJson());
        // The parent's object carries a comment count, so it is sent again after one of its
        // replies goes.
        if (deleted.hasParentTextMessage())
            addUpdatedMessage(deleted.parentTextMessageId());
        addRoom(JsonEventType::RoomUpdated, deleted.roomId());
        break;
    }
    case EngineEventType::AttachmentUpdated: {
        const auto &updated = static_cast<const AttachmentUpdatedEngineEvent &>(event);
        const Attachment &attachment = updated.attachment();
        const Attachment &former = updated.oldAttachment();
        // Moved out of a message that listed it: that one lists it no more.
        if (former.textMessageId() != attachment.textMessageId()
            && former.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
            addUpdatedMessage(former.textMessageId());
        // Only an attachment in the ready state causes a frame for its present message. A ready
        // one moved from message 3 to message 8 updates 3 first and then 8.
        if (attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient
            && maySeeRoom(attachment.roomId(), viewerId))
            addUpdatedMessage(attachment.textMessageId());
        break;
    }
    case EngineEventType::AttachmentDeleted:
        addUpdatedMessage(static_cast<const AttachmentDeletedEngineEvent &>(event).textMessageId());
        break;
    // Other engine events have no frame, and the list stays empty.
    default:
        break;
    }
    return frames;
}

} // namespace http_request_processor_impl
