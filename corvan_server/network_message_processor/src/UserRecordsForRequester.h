#pragma once

#include "User.h"

#include <QList>

class Engine;

// Users as a requester may receive them, over either protocol: never with a
// password hash, and without the personal details of others unless the
// requester has the global right to see them; his own record stays whole.
class UserRecordsForRequester
{
public:
    static void prepare(QList<User> &users, qint64 requesterUserId, Engine *engine);
};
