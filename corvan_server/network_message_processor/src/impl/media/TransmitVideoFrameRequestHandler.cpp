/*
 * Collects the connections of all sessions that receive the sender's camera and hands them one
 * shared event. Unlike the scalable variant, it asks no quality manager, so no receiver is skipped
 * or given a reduced frame.
 */
#include "TransmitVideoFrameRequestHandler.h"

#include "CameraVideoReceivers.h"
#include "CorvanServer.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "client_server_protocol/TransmitVideoFrameResponse.h"
#include "client_server_protocol/VideoFrameEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *TransmitVideoFrameRequestHandler::handle()
{
    if (UserSession *sender = userSession()) {
        const TcpConnectionPool *pool = server()->tcpConnectionPool();
        TcpConnectionList connections;
        const QList<UserSession *> receivers = server()->cameraVideoReceivers()->receiversOf(sender);
        for (UserSession *receiver : receivers)
            connections += pool->connectionsByUserSessionId(receiver->userSessionId());
        // One event, written once for all receivers.
        connections.sendToEachClient(VideoFrameEvent(sender->userId(), m_request.videoFrame()));
    }
    // Sent without a session too; the reply carries only the request id and does not tell whether
    // anybody received the frame.
    return new TransmitVideoFrameResponse(m_request.requestId());
}

} // namespace network_message_processor_impl
