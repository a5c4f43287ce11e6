/*
 * Maps each event kind to the name of its event class, for log output. The table is a compile-time
 * constant, its order is checked during the build, and name() searches it by the stored value.
 * EngineEvent::toString() puts that name before "[]", so events without their own toString depend
 * on this table for their text.
 */
#include "EngineEventType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

// One entry per enumerator, in the order of the enum's numbers. A new kind needs its entry here at
// the matching position; if it is left out, the build still passes and name() falls back to the
// number.
constexpr EnumNames::Entry<EngineEventType::Value> EngineEventTypeNames[] = {
    {EngineEventType::UserCreated, "UserCreatedEngineEvent"},
    {EngineEventType::UserUpdated, "UserUpdatedEngineEvent"},
    {EngineEventType::UserDeleted, "UserDeletedEngineEvent"},
    {EngineEventType::UserPictureCreated, "UserPictureCreatedEngineEvent"},
    {EngineEventType::UserPictureChanged, "UserPictureChangedEngineEvent"},
    {EngineEventType::UserPictureDeleted, "UserPictureDeletedEngineEvent"},
    {EngineEventType::RoomCreated, "RoomCreatedEngineEvent"},
    {EngineEventType::RoomUpdated, "RoomUpdatedEngineEvent"},
    {EngineEventType::RoomDeleted, "RoomDeletedEngineEvent"},
    {EngineEventType::ChatHistoryCleared, "ChatHistoryClearedEngineEvent"},
    {EngineEventType::UserToRoomRelationCreated, "UserToRoomRelationCreatedEngineEvent"},
    {EngineEventType::UserToRoomRelationUpdated, "UserToRoomRelationUpdatedEngineEvent"},
    {EngineEventType::UserToRoomRelationDeleted, "UserToRoomRelationDeletedEngineEvent"},
    {EngineEventType::TextMessagesCreated, "TextMessagesCreatedEngineEvent"},
    {EngineEventType::TextMessagesUpdated, "TextMessagesUpdatedEngineEvent"},
    {EngineEventType::TextMessageDeleted, "TextMessageDeletedEngineEvent"},
    {EngineEventType::AttachmentCreated, "AttachmentCreatedEngineEvent"},
    {EngineEventType::AttachmentUpdated, "AttachmentUpdatedEngineEvent"},
    {EngineEventType::AttachmentDeleted, "AttachmentDeletedEngineEvent"},
    {EngineEventType::AttachmentUploadTaskCreated, "AttachmentUploadTaskCreatedEngineEvent"},
    {EngineEventType::AttachmentUploadTaskUpdated, "AttachmentUploadTaskUpdatedEngineEvent"},
    {EngineEventType::AttachmentUploadTaskDeleted, "AttachmentUploadTaskDeletedEngineEvent"},
    {EngineEventType::AttachmentDownloadTaskCreated, "AttachmentDownloadTaskCreatedEngineEvent"},
    {EngineEventType::AttachmentDownloadTaskUpdated, "AttachmentDownloadTaskUpdatedEngineEvent"},
    {EngineEventType::AttachmentDownloadTaskDeleted, "AttachmentDownloadTaskDeletedEngineEvent"},
    {EngineEventType::LocalDataItemCreated, "LocalDataItemCreatedEngineEvent"},
    {EngineEventType::LocalDataItemUpdated, "LocalDataItemUpdatedEngineEvent"},
    {EngineEventType::LocalDataItemDeleted, "LocalDataItemDeletedEngineEvent"},
    {EngineEventType::ServerPropertyChanged, "ServerPropertyChangedEngineEvent"},
    {EngineEventType::TextMessagesMarkedAsRead, "TextMessagesMarkedAsReadEngineEvent"},
};
// Stops the build when an entry is out of order, for example RoomDeleted (8) placed before
// RoomUpdated (7).
static_assert(EnumNames::isAscending(EngineEventTypeNames));

} // namespace

QString EngineEventType::name() const
{
    // A hit gives the table's text: value 8 yields "RoomDeletedEngineEvent".
    if (const auto *entry = EnumNames::find(EngineEventTypeNames, m_value))
        return QLatin1String(entry->name);
    // Reached when the value has no entry. The error is logged and the caller still gets usable
    // text: a value of 30 would give "30", and the base toString then "30[]".
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
