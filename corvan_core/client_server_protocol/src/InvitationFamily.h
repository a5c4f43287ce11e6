#pragma once

#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/Request.h"

#include "ArgReader.h"

#include <QDebug>

namespace client_server_protocol {

// Which user of an invitation a message names after the room.
enum class InvitationParty { Sender, Recipient };

// The shapes of the invitation exchange about a room (send, accept,
// decline): three requests of [room id, user id] that only clients build,
// and three events of the same two fields. The server decodes the requests
// and refuses them; it never sends the events.

// The two fields every message of the exchange writes after its head, and
// their labels.
template<InvitationParty Party>
struct InvitationFields
{
    static void appendTo(ArgList &args, qint64 roomId, qint64 userId)
    {
        args.appendInt64(roomId);
        args.appendInt64(userId);
    }
    static void addTo(ToStringBuilder &builder, qint64 roomId, qint64 userId)
    {
        builder.add(QStringLiteral("m_roomId"), QString::number(roomId));
        builder.add(Party == InvitationParty::Sender ? QStringLiteral("m_senderUserId")
                                                     : QStringLiteral("m_recipientUserId"),
                    QString::number(userId));
    }
};

template<typename Derived, NetworkMessageType::Value Type, InvitationParty Party>
class InvitationRequest : public Request
{
public:
    InvitationRequest() : Request(Type) {}

    // Arguments: Int32 requestId, Int64 roomId, Int64 userId.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const qint64 roomId = reader.readInt64();
        const qint64 userId = reader.readInt64();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId, roomId, userId);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        InvitationFields<Party>::appendTo(args, m_roomId, m_userId);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder = debugTextBuilder();
        InvitationFields<Party>::addTo(builder, m_roomId, m_userId);
        return builder.toString();
    }

    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const requires(Party == InvitationParty::Sender) { return m_userId; }
    qint64 recipientUserId() const requires(Party == InvitationParty::Recipient) { return m_userId; }

private:
    // Reached by fromArgs alone, also through the classes' inherited
    // constructors.
    InvitationRequest(qint32 requestId, qint64 roomId, qint64 userId)
        : Request(Type, requestId)
        , m_roomId(roomId)
        , m_userId(userId)
    {
    }

    qint64 m_roomId = 0;
    qint64 m_userId = 0;
};

template<typename Derived, NetworkMessageType::Value Type, InvitationParty Party>
class InvitationEvent : public NetworkMessage
{
public:
    InvitationEvent() : NetworkMessage(Type, true) {}
    InvitationEvent(qint64 roomId, qint64 userId)
        : NetworkMessage(Type, false)
        , m_roomId(roomId)
        , m_userId(userId)
    {
    }

    // Arguments: Int64 roomId, Int64 userId.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint64 roomId = reader.readInt64();
        const qint64 userId = reader.readInt64();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(roomId, userId);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        InvitationFields<Party>::appendTo(args, m_roomId, m_userId);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder = debugTextBuilder();
        InvitationFields<Party>::addTo(builder, m_roomId, m_userId);
        return builder.toString();
    }

    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const requires(Party == InvitationParty::Sender) { return m_userId; }
    qint64 recipientUserId() const requires(Party == InvitationParty::Recipient) { return m_userId; }

private:
    qint64 m_roomId = 0;
    qint64 m_userId = 0;
};

} // namespace client_server_protocol
