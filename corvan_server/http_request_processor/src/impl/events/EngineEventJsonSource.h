#pragma once

#include "JsonEvent.h"

#include "FlatSet.h"
#include "Room.h"
#include "TextMessage.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <optional>

class Engine;
class EngineEvent;

namespace http_request_processor_impl {

// What every event socket's viewer shares of one engine event, looked up
// or built once on first use: message objects, room members, rooms and
// their last messages, and the text of frames that read the same for every
// viewer. Only a room's relation, display name and unread count are the
// viewer's own. Lives for the delivery of one engine event.
class EngineEventJsonSource
{
public:
    explicit EngineEventJsonSource(Engine *engine);

    // The frames of the event for one viewer, in the order they go out.
    QStringList framesFor(const EngineEvent &event, qint64 viewerId);

private:
    struct SharedRoom
    {
        Room room;
        TextMessage lastTopLevelMessage;
    };

    bool maySeeRoom(qint64 roomId, qint64 viewerId);
    // Null when the message does not exist.
    const QJsonObject *textMessageJson(qint64 textMessageId);
    const QJsonObject &textMessageJson(const TextMessage &textMessage);
    // Null when the room does not exist.
    const SharedRoom *sharedRoom(qint64 roomId);
    QString roomFrame(JsonEventType type, qint64 roomId, qint64 viewerId);
    // The frame of a list of messages, the same text for every viewer that
    // sees the same messages.
    QString messagesFrame(JsonEventType type, const QList<qint64> &textMessageIds);
    void addMessageFrames(const QList<TextMessage> &textMessages, JsonEventType type, bool withParents,
                          qint64 viewerId, QStringList *frames);

    Engine *const m_engine;
    QHash<qint64, FlatSet<qint64>> m_membersByRoomId;
    QHash<qint64, std::optional<QJsonObject>> m_textMessageJsonById;
    QHash<qint64, std::optional<SharedRoom>> m_roomsById;
    QHash<QString, QString> m_sharedFrames;
};

} // namespace http_request_processor_impl
