#pragma once

#include "client_server_protocol/Response.h"

#include "ArgReader.h"

#include <QDebug>

namespace client_server_protocol {

// The shape of the three answers that name the room a request created
// (or, for a private room, found): CreatePublicRoomResponse,
// CreatePrivateRoomResponse and ClonePublicRoomResponse. The id is -1 in
// the null object and in a refusal.
template<typename Derived, NetworkMessageType::Value Type>
class CreatedRoomResponse : public Response
{
public:
    CreatedRoomResponse() : Response(Type) {}
    CreatedRoomResponse(qint32 requestId, qint64 createdRoomId)
        : CreatedRoomResponse(requestId, ResponseError(), createdRoomId)
    {
    }
    // A refusal; the id stays -1.
    CreatedRoomResponse(qint32 requestId, const ResponseError &error) : CreatedRoomResponse(requestId, error, -1) {}
    CreatedRoomResponse(qint32 requestId, const ResponseError &error, qint64 createdRoomId)
        : Response(Type, requestId, error)
        , m_createdRoomId(createdRoomId)
    {
    }

    // Arguments: Int32 requestId, ByteArray error, Int64 createdRoomId.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const QByteArray error = reader.readByteArray();
        const qint64 createdRoomId = reader.readInt64();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId, ResponseError::fromByteArray(error), createdRoomId);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendByteArray(error().toByteArray());
        args.appendInt64(m_createdRoomId);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder = debugTextBuilder();
        builder.add(QStringLiteral("m_createdRoomId"), QString::number(m_createdRoomId));
        return builder.toString();
    }

    qint64 createdRoomId() const { return m_createdRoomId; }

private:
    qint64 m_createdRoomId = -1;
};

} // namespace client_server_protocol
