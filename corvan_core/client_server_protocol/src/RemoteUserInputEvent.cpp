/*
 * Carries an input event as a room id, two user ids and a byte array that is passed through
 * without being interpreted. The order room, master, slave, data is the contract between toArgs
 * and fromArgs. A failed decode gives the null event, whose ids are -1.
 */
#include "client_server_protocol/RemoteUserInputEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

RemoteUserInputEvent::RemoteUserInputEvent(qint64 roomId, qint64 masterUserId, qint64 slaveUserId,
                                           const QByteArray &eventData)
    : NetworkMessage(NetworkMessageType::RemoteUserInputEvent, false)
    , m_roomId(roomId)
    , m_masterUserId(masterUserId)
    , m_slaveUserId(slaveUserId)
    , m_eventData(eventData)
{
}

RemoteUserInputEvent RemoteUserInputEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto roomId = in.read<qint64>();
    // Master comes before slave. All three ids are qint64, so mixing these two lines up would
    // decode without error and turn the controlling user into the controlled one.
    const auto masterUserId = in.read<qint64>();
    const auto slaveUserId = in.read<qint64>();
    const auto eventData = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return RemoteUserInputEvent();
    }
    return RemoteUserInputEvent(roomId, masterUserId, slaveUserId, eventData);
}

ArgList RemoteUserInputEvent::toArgs() const
{
    return messageArgs(m_roomId, m_masterUserId, m_slaveUserId, m_eventData);
}

QString RemoteUserInputEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_masterUserId"), QString::number(m_masterUserId));
    builder.add(QStringLiteral("m_slaveUserId"), QString::number(m_slaveUserId));
    // Prints the size in place of the content: 16 bytes appear as "QByteArray[size=16]", which
    // keeps the text short whatever the payload.
    builder.add(QStringLiteral("m_eventData"), QStringLiteral("QByteArray[size=%1]").arg(m_eventData.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(RemoteUserInputEvent);
