/*
 * Replaces one field of a stored user, his personal global permissions. The user is read, compared
 * with the request, rebuilt with the new set and written back whole through the user engine.
 */
#include "SetPersonalGlobalPermissionsRequestHandler.h"

#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"

#include <QDateTime>

namespace network_message_processor_impl {

using client_server_protocol::ResponseError;

ResponseError SetPersonalGlobalPermissionsRequestHandler::replaceLayer(Engine *engine) const
{
    UserEngine *users = engine->userEngine();
    const User user = users->findUserByUserId(m_request.userId());
    // Ends before any write; the base class puts this error into the response.
    if (user.isNull())
        return ResponseError(EngineError::userNotFoundByUserId(m_request.userId()));
    const UserProperties &p = user.properties();
    // The set he has writes nothing: each write has the administrators and
    // everyone sharing a room with him sync again.
    if (m_request.personalGlobalPermissions() == p.personalGlobalPermissions())
        return ResponseError();
    // Every other property is copied from the stored user by position. A property added to the
    // constructor must be passed here too, or this write would not carry it over.
    const UserProperties properties(p.title(), p.firstName(), p.middleName(), p.lastName(), p.nickname(),
                                    p.dateOfBirth(), p.jobTitle(), p.jobDepartment(), p.jobDescription(),
                                    p.phoneNumbers(), p.emailAddresses(), p.socialProfileUrls(), p.postalAddresses(),
                                    m_request.personalGlobalPermissions(), p.isUserForcedToChangeItsPassword(),
                                    p.isUserFromDirectoryServer());
    // The creation time is kept, while the last argument becomes the current time in milliseconds.
    users->updateUser(User(user.userId(), user.userName(), user.passwordHash(), user.status(), user.isAdmin(),
                           properties, user.createdUtcMillis(), QDateTime::currentMSecsSinceEpoch()));
    return ResponseError();
}

} // namespace network_message_processor_impl
