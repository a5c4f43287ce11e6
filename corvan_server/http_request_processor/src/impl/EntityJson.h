#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class Attachment;
class Room;
class RoomPermissions;
class TextMessage;
class TextMessageProperties;
class TextMessageReadTimestamps;
class User;
class UserToRoomRelation;

namespace http_request_processor_impl {

// The JSON forms in which the web API and its events show entities: ids as
// integers, times as UTC milliseconds under keys ending in "Utc",
// enumerations by name, flags as booleans. Each reads only its arguments.

QJsonObject userToJson(const User &user);
// A null relation reads as a room the viewer is not a member of; a null
// last message leaves "lastMessage" out.
QJsonObject roomToJson(const Room &room, const UserToRoomRelation &relation, const QString &displayName,
                       int unreadMessageCount, const TextMessage &lastMessage);
// Lists only those attachments of the list that belong to the message and
// are ready for download.
QJsonObject textMessageToJson(const TextMessage &textMessage, const QList<Attachment> &attachments,
                              int commentCount);
QJsonArray readTimestampsToJson(const TextMessageReadTimestamps &readTimestamps);
QJsonObject issuePropertiesToJson(const TextMessageProperties &properties);
QJsonObject attachmentToJson(const Attachment &attachment);
// A permission is true only when it is granted.
QJsonObject roomPermissionsToJson(const RoomPermissions &permissions);

} // namespace http_request_processor_impl
