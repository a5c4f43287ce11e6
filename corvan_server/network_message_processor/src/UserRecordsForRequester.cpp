#include "UserRecordsForRequester.h"

#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"
#include "UserSet.h"

void UserRecordsForRequester::prepare(QList<User> &users, qint64 requesterUserId, Engine *engine)
{
    UserSet::clearPasswordHashes(users);
    if (!CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(requesterUserId, engine, nullptr)
             .permission()
             .isGranted())
        UserSet::hidePersonalDetails(users, {requesterUserId});
}
