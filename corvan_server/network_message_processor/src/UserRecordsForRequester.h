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
    // The users that match the phrase as UserSet::search ranks them, matched
    // on what the requester may see: without the right, another user's
    // display name, made of his personal details, does not count.
    static QList<User> search(const QList<User> &users, const QString &phrase, int maxCount, qint64 requesterUserId,
                              Engine *engine);

private:
    static bool seesPersonalDetails(qint64 requesterUserId, Engine *engine);
};
