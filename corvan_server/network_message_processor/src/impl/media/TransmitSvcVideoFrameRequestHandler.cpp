/*
 * Takes one scalable camera frame from the sender's session, lets each receiver's quality manager
 * make its own event from it, and sends that to the receiver's connections.
 */
#include "TransmitSvcVideoFrameRequestHandler.h"

#include "CameraVideoReceivers.h"
#include "CorvanServer.h"
#include "GreenTimer.h"
#include "SvcVideoQualityManager.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "client_server_protocol/SvcVideoFrameEvent.h"
#include "client_server_protocol/TransmitSvcVideoFrameResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *TransmitSvcVideoFrameRequestHandler::handle()
{
    if (UserSession *sender = userSession()) {
        const TcpConnectionPool *connections = server()->tcpConnectionPool();
        const QList<UserSession *> receivers = server()->cameraVideoReceivers()->receiversOf(sender);
        for (UserSession *receiver : receivers) {
            // A fresh event for each receiver, since what one may get can differ from the next.
            SvcVideoFrameEvent event;
            receiver->svcVideoQualityManager()->makeSvcVideoFrameEvent(sender, m_request.svcVideoFrame(), &event);
            // Left null, the event means that this receiver gets nothing for this frame.
            if (event.isNull())
                continue;
            // The event is made once per session, so all its connections get the same one.
            for (TcpConnection *connection : connections->connectionsByUserSessionId(receiver->userSessionId()))
                connection->sendToClient(event);
        }
    }
    return new TransmitSvcVideoFrameResponse(m_request.requestId(), GreenTimer::threadClockNow());
}

} // namespace network_message_processor_impl
