/*
 * Turns an engine event into one line of text, so that cascade tests can compare whole event
 * sequences as string lists. The event's type value selects a case, which casts to the matching
 * event class and formats its ids; types without a case go on to describeEvent. It has the
 * signature of a describer and keeps no state between calls.
 */
#pragma once

#include "ChatHistoryClearedEngineEvent.h"
#include "EngineFixture.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "UserDeletedEngineEvent.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureDeletedEngineEvent.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"

// What a subscriber reads from the events of rooms, memberships, users and
// pictures ("room deleted 10 attachments {500} notify {1,2}", "picture
// changed 2 png:5:6"); any other
// event as the fixture describes it.
inline QString describeCascadeEvent(const EngineEvent &event)
{
    using F = EngineFixture;
    // Attachment ids arrive as a QList and are converted for idsText; usersToNotify is passed to
    // it directly.
    auto ids = [](const QList<qint64> &list) { return F::idsText(FlatSet<qint64>(list)); };
    // The static_cast in each case has no run-time check, so a case label must be paired with the
    // class that carries that type.
    switch (event.type().value()) {
    case EngineEventType::RoomCreated:
        return QStringLiteral("room created %1").arg(static_cast<const RoomCreatedEngineEvent &>(event).roomId());
    case EngineEventType::RoomUpdated:
        return QStringLiteral("room updated %1").arg(static_cast<const RoomUpdatedEngineEvent &>(event).roomId());
    // The braces give each case its own scope, which lets several of them declare a local called
    // deleted.
    case EngineEventType::RoomDeleted: {
        const auto &deleted = static_cast<const RoomDeletedEngineEvent &>(event);
        // The number fills %1 first; the two id texts then fill %2 and %3 in a single arg call.
        return QStringLiteral("room deleted %1 attachments %2 notify %3")
            .arg(deleted.roomId())
            .arg(ids(deleted.deletedAttachmentIds()), F::idsText(deleted.usersToNotify()));
    }
    // Same layout as a room deletion, but the text starts with "cleared", so a test can tell an
    // emptied room from a removed one.
    case EngineEventType::ChatHistoryCleared: {
        const auto &cleared = static_cast<const ChatHistoryClearedEngineEvent &>(event);
        return QStringLiteral("cleared %1 attachments %2 notify %3")
            .arg(cleared.roomId())
            .arg(ids(cleared.deletedAttachmentIds()), F::idsText(cleared.usersToNotify()));
    }
    case EngineEventType::UserToRoomRelationDeleted: {
        const auto &deleted = static_cast<const UserToRoomRelationDeletedEngineEvent &>(event);
        return QStringLiteral("member deleted %1:%2 notify %3")
            .arg(deleted.userId())
            .arg(deleted.roomId())
            .arg(F::idsText(deleted.usersToNotify()));
    }
    case EngineEventType::UserDeleted: {
        const auto &deleted = static_cast<const UserDeletedEngineEvent &>(event);
        return QStringLiteral("user deleted %1 attachments %2 notify %3")
            .arg(deleted.userId())
            .arg(ids(deleted.deletedAttachmentIds()), F::idsText(deleted.usersToNotify()));
    }
    case EngineEventType::UserPictureChanged: {
        // The picture it carries: bytes, created, last modified.
        const UserPicture &picture = static_cast<const UserPictureChangedEngineEvent &>(event).userPicture();
        // The bytes are shown as Latin-1, one character per byte, so tests should use short
        // readable data: user 2 with bytes "png" and times 5 and 6 gives "picture changed 2
        // png:5:6".
        return QStringLiteral("picture changed %1 %2:%3:%4")
            .arg(picture.userId())
            .arg(QString::fromLatin1(picture.imageData()))
            .arg(picture.createdUtcMillis())
            .arg(picture.lastModifiedUtcMillis());
    }
    case EngineEventType::UserPictureDeleted:
        return QStringLiteral("picture deleted %1").arg(static_cast<const UserPictureDeletedEngineEvent &>(event).userId());
    // An event type added later lands here until it gets a case of its own.
    default:
        return describeEvent(event);
    }
}
