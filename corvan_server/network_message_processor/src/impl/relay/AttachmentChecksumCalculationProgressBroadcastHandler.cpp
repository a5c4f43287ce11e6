#include "AttachmentChecksumCalculationProgressBroadcastHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "TcpConnectionFinder.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void AttachmentChecksumCalculationProgressBroadcastHandler::handle(
    const AttachmentChecksumCalculationProgressBroadcast &message, CorvanServer *server, UserSession *, TcpConnection *)
{
    const Attachment attachment = server->engine()->attachmentEngine()->findAttachmentByAttachmentId(message.attachmentId());
    if (attachment.isNull()) {
        qCritical() << "Attachment not fount by attachmentId=" << message.attachmentId();
        return;
    }
    TcpConnectionFinder(server).connectionsOfRoomUsers(attachment.roomId()).sendToClient(message);
}

} // namespace network_message_processor_impl
