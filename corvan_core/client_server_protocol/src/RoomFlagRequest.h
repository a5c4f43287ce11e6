#pragma once

#include "client_server_protocol/Request.h"

#include "ArgReader.h"

#include <QDebug>

namespace client_server_protocol {

// When the flag of a room flag request is read.
enum class RoomFlagReading {
    // Only from a list of exactly three arguments; any other count reads
    // as false, so a request without the flag turns the mark off.
    OnlyFromThreeArguments,
    // Always; a list without it is refused.
    Always,
};

// The shape of the requests that set one flag of a room: the sender's own
// archived, pinned and notifications-muted marks (read only from three
// arguments) and the three room-wide settings of who joins and leaves
// (always read). A class names the label of its flag in FlagLabel. Only
// clients build these requests; the server decodes them.
template<typename Derived, NetworkMessageType::Value Type, RoomFlagReading Reading>
class RoomFlagRequest : public Request
{
public:
    RoomFlagRequest() : Request(Type) {}

    // Arguments: Int32 requestId, Int64 roomId, Bool flag.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const qint64 roomId = reader.readInt64();
        bool flag = false;
        if (Reading == RoomFlagReading::Always || args.size() == 3)
            flag = reader.readBool();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId, roomId, flag);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendInt64(m_roomId);
        args.appendBool(m_flag);
        return args;
    }

    // No requestId() item.
    QString toString() const override
    {
        ToStringBuilder builder = NetworkMessage::debugTextBuilder();
        builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
        builder.addBool(QLatin1String(Derived::FlagLabel), m_flag);
        return builder.toString();
    }

    qint64 roomId() const { return m_roomId; }

protected:
    bool flag() const { return m_flag; }

private:
    // Reached by fromArgs alone, also through the classes' inherited
    // constructors.
    RoomFlagRequest(qint32 requestId, qint64 roomId, bool flag)
        : Request(Type, requestId)
        , m_roomId(roomId)
        , m_flag(flag)
    {
    }

    qint64 m_roomId = 0;
    bool m_flag = false;
};

} // namespace client_server_protocol
