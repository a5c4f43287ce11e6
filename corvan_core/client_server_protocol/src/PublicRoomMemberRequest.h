#pragma once

#include "client_server_protocol/Request.h"

#include "ArgReader.h"

#include <QDebug>

namespace client_server_protocol {

// The shape of the two requests that add a user to a public room or remove
// him from it: AddUserToPublicRoomRequest and
// RemoveUserFromPublicRoomRequest. Only clients build them; the server
// decodes them.
template<typename Derived, NetworkMessageType::Value Type>
class PublicRoomMemberRequest : public Request
{
public:
    PublicRoomMemberRequest() : Request(Type) {}

    // Arguments: Int32 requestId, Int64 userId, Int64 roomId.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const qint64 userId = reader.readInt64();
        const qint64 roomId = reader.readInt64();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId, userId, roomId);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendInt64(m_userId);
        args.appendInt64(m_roomId);
        return args;
    }

    // No requestId() item.
    QString toString() const override
    {
        ToStringBuilder builder = NetworkMessage::debugTextBuilder();
        builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
        builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
        return builder.toString();
    }

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }

private:
    // Reached by fromArgs alone, also through the classes' inherited
    // constructors.
    PublicRoomMemberRequest(qint32 requestId, qint64 userId, qint64 roomId)
        : Request(Type, requestId)
        , m_userId(userId)
        , m_roomId(roomId)
    {
    }

    qint64 m_userId = 0;
    qint64 m_roomId = 0;
};

} // namespace client_server_protocol
