/*
 * Limits user records to what one requester may receive. Both public methods ask the same
 * permission question, so a search matches on the same details that prepare would leave visible.
 * Search only picks users and does not call prepare, which strips the records.
 */
#include "UserRecordsForRequester.h"

#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"
#include "UserSet.h"

void UserRecordsForRequester::prepare(QList<User> &users, qint64 requesterUserId, Engine *engine)
{
    UserSet::clearPasswordHashes(users);
    if (!seesPersonalDetails(requesterUserId, engine))
        UserSet::hidePersonalDetails(users, {requesterUserId});
}

QList<User> UserRecordsForRequester::search(const QList<User> &users, const QString &phrase, int maxCount,
                                            qint64 requesterUserId, Engine *engine)
{
    if (seesPersonalDetails(requesterUserId, engine))
        return UserSet::search(users, phrase, maxCount);
    // A hidden user's display name is his user name: only those whose user
    // name holds the phrase can match, and they match there first.
    const QString needle = phrase.trimmed();
    QList<User> candidates;
    for (const User &user : users) {
        // The requester is a candidate whatever the phrase; UserSet::search still decides whether
        // he matches. Without the empty test a blank phrase would take in everybody, since
        // contains is true for an empty needle.
        if (user.userId() == requesterUserId
            || (!needle.isEmpty() && user.userName().contains(needle, Qt::CaseInsensitive)))
            candidates.append(user);
    }
    return UserSet::search(candidates, phrase, maxCount);
}

bool UserRecordsForRequester::seesPersonalDetails(qint64 requesterUserId, Engine *engine)
{
    return CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(requesterUserId, engine, nullptr)
        .permission()
        .isGranted();
}
