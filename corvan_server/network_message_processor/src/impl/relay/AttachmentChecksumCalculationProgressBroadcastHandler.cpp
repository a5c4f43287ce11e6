/*
 * Relays hashing progress to the attachment's room through RelayThrottle, which runs the send at
 * once or keeps it for later. Both methods address the same throttle entry by message type, sender
 * and attachment id, so sendHeld can release what handle left waiting.
 */
#include "AttachmentChecksumCalculationProgressBroadcastHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "RelayThrottle.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

void AttachmentChecksumCalculationProgressBroadcastHandler::handle(
    const AttachmentChecksumCalculationProgressBroadcast &message, CorvanServer *server, UserSession *session,
    TcpConnection *)
{
    // The look-up goes behind the throttle too, and with it the log line of
    // an unknown attachment, which a loop would otherwise repeat.
    const auto send = [server, message] {
        // Looked up when the message goes, not when it came: held progress reaches the room's
        // users as of that moment.
        const Attachment attachment =
            server->engine()->attachmentEngine()->findAttachmentByAttachmentId(message.attachmentId());
        if (attachment.isNull()) {
            qCritical() << "Attachment not fount by attachmentId=" << message.attachmentId();
            return;
        }
        TcpConnectionFinder(server).connectionsOfRoomUsers(attachment.roomId()).sendToClient(message);
    };
    // The callback may run after this method has returned, so it owns a copy of the message.
    RelayThrottle::instance(server)->relay(message.type(), session->userId(), message.attachmentId(), send);
}

void AttachmentChecksumCalculationProgressBroadcastHandler::sendHeld(CorvanServer *server, qint64 senderUserId,
                                                                     qint64 attachmentId)
{
    // The type must equal the message.type() that handle relays under, or the held entry is not
    // found.
    RelayThrottle::instance(server)->sendHeld(NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast,
                                              senderUserId, attachmentId);
}

} // namespace network_message_processor_impl
