/*
 * Handles a few message types directly through static handler functions, picked from a constant
 * table by the message's type. relayInline looks up the row and calls its function;
 * isRelayedInline makes the same lookup without running anything, so the two agree on which types
 * belong here.
 */
#include "InlineRelays.h"

#include "relay/AttachmentChecksumCalculationProgressBroadcastHandler.h"
#include "relay/CameraSnapshotBroadcastHandler.h"
#include "relay/NotifyScreenSharingFinishedCommandHandler.h"
#include "relay/RemoteUserInputEventHandler.h"
#include "relay/SvcVideoFrameEventConfirmationCommandHandler.h"
#include "relay/TypingStateBroadcastHandler.h"

namespace network_message_processor_impl {

namespace {

using namespace client_server_protocol;

using InlineRelay = void (*)(const NetworkMessage &message, CorvanServer *server, UserSession *session,
                       TcpConnection *connection);

// The message is of the handler's class: its type says so.
template<typename Handler, typename Message>
void inlineRelayAs(const NetworkMessage &message, CorvanServer *server, UserSession *session, TcpConnection *connection)
{
    // The cast is unchecked: a table row that pairs a type with another type's message class would
    // compile and then read the wrong object.
    Handler::handle(static_cast<const Message &>(message), server, session, connection);
}

struct InlineRelayRow
{
    NetworkMessageType::Value type;
    InlineRelay relay;
};

// Each row names its type twice, as the enum value and as the message class; both must mean the
// same message. A type belongs in one row, as the search stops at the first match.
const InlineRelayRow InlineRelayRows[] = {
    {NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast,
     &inlineRelayAs<AttachmentChecksumCalculationProgressBroadcastHandler, AttachmentChecksumCalculationProgressBroadcast>},
    {NetworkMessageType::CameraSnapshotBroadcast, &inlineRelayAs<CameraSnapshotBroadcastHandler, CameraSnapshotBroadcast>},
    {NetworkMessageType::TypingStateBroadcast, &inlineRelayAs<TypingStateBroadcastHandler, TypingStateBroadcast>},
    {NetworkMessageType::NotifyScreenSharingFinishedCommand,
     &inlineRelayAs<NotifyScreenSharingFinishedCommandHandler, NotifyScreenSharingFinishedCommand>},
    {NetworkMessageType::SvcVideoFrameEventConfirmationCommand,
     &inlineRelayAs<SvcVideoFrameEventConfirmationCommandHandler, SvcVideoFrameEventConfirmationCommand>},
    {NetworkMessageType::RemoteUserInputEvent, &inlineRelayAs<RemoteUserInputEventHandler, RemoteUserInputEvent>},
};

InlineRelay findInlineRelay(NetworkMessageType type)
{
    for (const InlineRelayRow &row : InlineRelayRows) {
        if (row.type == type.value())
            return row.relay;
    }
    return nullptr;
}

} // namespace

bool relayInline(const NetworkMessage &message, CorvanServer *server, UserSession *session, TcpConnection *connection)
{
    const InlineRelay relay = findInlineRelay(message.type());
    if (!relay)
        return false;
    relay(message, server, session, connection);
    // True means that the message was taken, not that the relay succeeded: relays return nothing.
    // On false, dispatch answers with an "Unhandled case" error.
    return true;
}

bool isRelayedInline(NetworkMessageType type)
{
    return findInlineRelay(type) != nullptr;
}

} // namespace network_message_processor_impl
