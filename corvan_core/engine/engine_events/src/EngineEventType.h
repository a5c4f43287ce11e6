/*
 * Wraps the number of an event kind in a small value type. Event classes pass their enumerator to
 * the EngineEvent constructor, subscribers compare type() with enumerators, and name() gives the
 * log text.
 */
#pragma once

#include <QString>

#include <compare>

// The kind of an engine event. UserPictureCreated and LocalDataItemUpdated
// have a name but no event class: nothing emits them.
class EngineEventType
{
public:
    // A kind added here also needs an entry in the name table of EngineEventType.cpp, at the place
    // its number demands.
    enum Value : qint32 {
        UserCreated = 0,
        UserUpdated = 1,
        UserDeleted = 2,
        UserPictureCreated = 3,
        UserPictureChanged = 4,
        UserPictureDeleted = 5,
        RoomCreated = 6,
        RoomUpdated = 7,
        RoomDeleted = 8,
        ChatHistoryCleared = 9,
        UserToRoomRelationCreated = 10,
        UserToRoomRelationUpdated = 11,
        UserToRoomRelationDeleted = 12,
        TextMessagesCreated = 13,
        TextMessagesUpdated = 14,
        TextMessageDeleted = 15,
        AttachmentCreated = 16,
        AttachmentUpdated = 17,
        AttachmentDeleted = 18,
        AttachmentUploadTaskCreated = 19,
        AttachmentUploadTaskUpdated = 20,
        AttachmentUploadTaskDeleted = 21,
        AttachmentDownloadTaskCreated = 22,
        AttachmentDownloadTaskUpdated = 23,
        AttachmentDownloadTaskDeleted = 24,
        LocalDataItemCreated = 25,
        LocalDataItemUpdated = 26,
        LocalDataItemDeleted = 27,
        ServerPropertyChanged = 28,
        TextMessagesMarkedAsRead = 29,
    };

    // Not explicit, so a bare enumerator is accepted wherever an EngineEventType is expected.
    constexpr EngineEventType(Value value) : m_value(value) {}

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    // The name of the event class, e.g. "RoomDeletedEngineEvent".
    QString name() const;

    // Orders by number and also brings ==, so type() == EngineEventType::RoomDeleted works through
    // the implicit constructor.
    friend constexpr auto operator<=>(EngineEventType, EngineEventType) = default;

private:
    Value m_value;
};
