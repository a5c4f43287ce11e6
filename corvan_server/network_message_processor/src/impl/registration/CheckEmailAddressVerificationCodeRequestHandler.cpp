/*
 * Fetches the pending record by user name, then compares all three typed values with it. Without a
 * pending code, or with an expired one, the pool gives the null record, which matches nothing, so
 * the answer is no.
 */
#include "CheckEmailAddressVerificationCodeRequestHandler.h"

#include "EmailAddressVerificationDataPool.h"

#include "CorvanServer.h"
#include "client_server_protocol/CheckEmailAddressVerificationCodeResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *CheckEmailAddressVerificationCodeRequestHandler::handle()
{
    const EmailAddressVerificationData record =
        EmailAddressVerificationDataPool::instance(server())->check(m_request.userName());
    return new CheckEmailAddressVerificationCodeResponse(
        m_request.requestId(),
        record.matches(m_request.userName(), m_request.emailAddress(), m_request.verificationCode()));
}

} // namespace network_message_processor_impl
