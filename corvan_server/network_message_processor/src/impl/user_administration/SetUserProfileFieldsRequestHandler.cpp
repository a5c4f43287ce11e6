/*
 * Merges the profile a client sent with the parts of the stored record it may not alter, and
 * writes the result if it differs. An unknown user is logged and answered with the same text.
 * Success is answered alike whether or not anything was written.
 */
#include "SetUserProfileFieldsRequestHandler.h"

#include "UserChange.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "UserEngine.h"

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetUserProfileFieldsRequestHandler::handle()
{
    UserEngine *users = server()->engine()->userEngine();
    const User user = users->findUserByUserId(m_request.userId());
    if (user.isNull()) {
        const QString text = EngineError::userNotFoundByUserId(m_request.userId());
        qCritical().noquote() << text;
        return new SetUserProfileFieldsResponse(m_request.requestId(), ResponseError(text));
    }
    const UserProperties &sent = m_request.userProfileFields();
    const UserProperties &stored = user.properties();
    // The constructor takes its fields by position, and the last three come from the stored record
    // whatever was sent. The single sent address becomes a list of one, so writing over a stored
    // list of two leaves one.
    const UserProperties properties(sent.title(), sent.firstName(), sent.middleName(), sent.lastName(),
                                    sent.nickname(), sent.dateOfBirth(), sent.jobTitle(), sent.jobDepartment(),
                                    sent.jobDescription(), sent.phoneNumbers(), QStringList{sent.emailAddress()},
                                    sent.socialProfileUrls(), sent.postalAddresses(),
                                    stored.personalGlobalPermissions(), stored.isUserForcedToChangeItsPassword(),
                                    stored.isUserFromDirectoryServer());
    // A profile as it is stored writes nothing: each write has the
    // administrators and every user sharing a room with the user sync again.
    if (properties != stored)
        users->updateUser(UserChange{.properties = properties}.appliedTo(user));
    return new SetUserProfileFieldsResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
