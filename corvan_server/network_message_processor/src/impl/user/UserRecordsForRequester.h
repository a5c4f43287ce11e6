#pragma once

#include "User.h"

#include <QList>

class Engine;

namespace network_message_processor_impl {

// Users as a requester may receive them: never with a password hash, and
// without the personal details of others unless the requester has the
// global right to see them; his own record stays whole.
class UserRecordsForRequester
{
public:
    static void prepare(QList<User> &users, qint64 requesterUserId, Engine *engine);
};

} // namespace network_message_processor_impl
