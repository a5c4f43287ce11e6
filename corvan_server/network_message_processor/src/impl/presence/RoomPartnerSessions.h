#pragma once

#include <QList>

class CorvanServer;
class UserSession;

namespace network_message_processor_impl {

// Every session of the users who share a room with the user, user by user
// in ascending id order; the user's own among them when he is in a room.
QList<UserSession *> roomPartnerSessions(CorvanServer *server, qint64 userId);

} // namespace network_message_processor_impl
