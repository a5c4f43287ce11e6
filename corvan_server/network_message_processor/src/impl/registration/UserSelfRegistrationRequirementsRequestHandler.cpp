/*
 * Answers from the self-registration options as they stand when the request arrives, and changes
 * nothing. The registration handler reads the same options again for itself.
 */
#include "UserSelfRegistrationRequirementsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "client_server_protocol/UserSelfRegistrationRequirementsResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *UserSelfRegistrationRequirementsRequestHandler::handle()
{
    // One copy supplies both flags, so they describe the same state.
    const UserSelfRegistrationOptions options =
        server()->engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    return new UserSelfRegistrationRequirementsResponse(m_request.requestId(), options.isUserSelfRegistrationEnabled(),
                                                        options.isEmailVerificationRequired());
}

} // namespace network_message_processor_impl
