/*
 * Passes the confirmation to the quality manager of the session it arrived on, so a client can
 * confirm frames only for its own session; server and connection are not needed.
 */
#include "SvcVideoFrameEventConfirmationCommandHandler.h"

#include "SvcVideoQualityManager.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void SvcVideoFrameEventConfirmationCommandHandler::handle(const SvcVideoFrameEventConfirmationCommand &message,
                                                          CorvanServer *, UserSession *session, TcpConnection *)
{
    session->svcVideoQualityManager()->onSvcVideoFrameEventConfirmation(message);
}

} // namespace network_message_processor_impl
