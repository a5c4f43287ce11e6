/*
 * Converts between a message object and an argument list that holds one item, the room id.
 * Decoding and encoding must agree on that single qint64, and a list that can't be read becomes
 * the default object, which is marked null.
 */
#include "client_server_protocol/NotifyScreenSharingFinishedCommand.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

NotifyScreenSharingFinishedCommand::NotifyScreenSharingFinishedCommand(qint64 roomId)
    : NetworkMessage(NetworkMessageType::NotifyScreenSharingFinishedCommand, false)
    , m_roomId(roomId)
{
}

NotifyScreenSharingFinishedCommand NotifyScreenSharingFinishedCommand::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto roomId = in.read<qint64>();
    // Tested before the id is used, so a failed read can't pass for a room. Callers tell failure
    // by the null flag, since the default object's id is plain 0.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return NotifyScreenSharingFinishedCommand();
    }
    return NotifyScreenSharingFinishedCommand(roomId);
}

ArgList NotifyScreenSharingFinishedCommand::toArgs() const
{
    return messageArgs(m_roomId);
}

QString NotifyScreenSharingFinishedCommand::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(NotifyScreenSharingFinishedCommand);
