/*
 * Encodes the event as an empty argument list, so the message type alone tells the receiver
 * everything.
 */
#include "client_server_protocol/DataSyncRequiredEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

DataSyncRequiredEvent DataSyncRequiredEvent::fromArgs(const ArgList &args)
{
    Q_UNUSED(args);
    // Passing false makes a real event; the default constructor would give a null one.
    return DataSyncRequiredEvent(false);
}

ArgList DataSyncRequiredEvent::toArgs() const
{
    return ArgList();
}

QString DataSyncRequiredEvent::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(DataSyncRequiredEvent);
