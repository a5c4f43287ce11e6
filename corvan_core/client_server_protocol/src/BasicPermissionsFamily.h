#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/IdOnlyRequest.h"

#include "ArgReader.h"
#include "GlobalPermissions.h"
#include "RoomPermissions.h"

#include <QDebug>

namespace client_server_protocol {

// The three basic permission sets, each read, set and announced by the same
// five messages: a get request (IdOnlyRequest), BasicPermissionsResponse,
// SetBasicPermissionsRequest, a set response (ErrorOnlyResponse) and
// BasicPermissionsChangedEvent. A set names its record type, the member
// label of the debug texts and the five type values.

struct BasicGlobalPermissionsSet
{
    using Record = GlobalPermissions;
    static constexpr const char *MemberLabel = "m_basicGlobalPermissions";
    static constexpr NetworkMessageType::Value GetResponseType = NetworkMessageType::BasicGlobalPermissionsResponse;
    static constexpr NetworkMessageType::Value SetRequestType = NetworkMessageType::SetBasicGlobalPermissionsRequest;
    static constexpr NetworkMessageType::Value ChangedEventType =
        NetworkMessageType::BasicGlobalPermissionsChangedEvent;
};

struct BasicPublicRoomPermissionsSet
{
    using Record = RoomPermissions;
    static constexpr const char *MemberLabel = "m_basicPublicRoomPermissions";
    static constexpr NetworkMessageType::Value GetResponseType = NetworkMessageType::BasicPublicRoomPermissionsResponse;
    static constexpr NetworkMessageType::Value SetRequestType =
        NetworkMessageType::SetBasicPublicRoomPermissionsRequest;
    static constexpr NetworkMessageType::Value ChangedEventType =
        NetworkMessageType::BasicPublicRoomPermissionsChangedEvent;
};

struct BasicPrivateRoomPermissionsSet
{
    using Record = RoomPermissions;
    static constexpr const char *MemberLabel = "m_basicPrivateRoomPermissions";
    static constexpr NetworkMessageType::Value GetResponseType =
        NetworkMessageType::BasicPrivateRoomPermissionsResponse;
    static constexpr NetworkMessageType::Value SetRequestType =
        NetworkMessageType::SetBasicPrivateRoomPermissionsRequest;
    static constexpr NetworkMessageType::Value ChangedEventType =
        NetworkMessageType::BasicPrivateRoomPermissionsChangedEvent;
};

// A permission record from a ByteArray argument: a record preset to all
// Inherited, filled by the record's reader; false for bytes that are no
// record. Empty bytes are an empty map: all Inherited.
template<typename Record>
bool readBasicPermissionsRecord(ArgReader &reader, Record *record)
{
    const QByteArray bytes = reader.readByteArray();
    return !reader.hasError() && Record::fromByteArray(bytes, record);
}

// The set as read: never an error, none on the wire.
template<typename Derived, typename Set>
class BasicPermissionsResponse : public Response
{
public:
    using Record = typename Set::Record;

    BasicPermissionsResponse() : Response(Set::GetResponseType) {}
    BasicPermissionsResponse(qint32 requestId, const Record &permissions)
        : Response(Set::GetResponseType, requestId, ResponseError())
        , m_permissions(permissions)
    {
    }

    // Arguments: Int32 requestId, ByteArray record.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        Record permissions;
        if (!readBasicPermissionsRecord(reader, &permissions)) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId, permissions);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendByteArray(m_permissions.toByteArray());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder = debugTextBuilder();
        builder.add(QLatin1String(Set::MemberLabel), m_permissions.toString());
        return builder.toString();
    }

    const Record &permissions() const { return m_permissions; }

private:
    Record m_permissions;
};

template<typename Derived, typename Set>
class SetBasicPermissionsRequest : public Request
{
public:
    using Record = typename Set::Record;

    SetBasicPermissionsRequest() : Request(Set::SetRequestType) {}
    SetBasicPermissionsRequest(qint32 requestId, const Record &permissions)
        : Request(Set::SetRequestType, requestId)
        , m_permissions(permissions)
    {
    }

    // Arguments: Int32 requestId, ByteArray record.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        Record permissions;
        if (!readBasicPermissionsRecord(reader, &permissions)) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId, permissions);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendByteArray(m_permissions.toByteArray());
        return args;
    }

    // No requestId() item.
    QString toString() const override
    {
        ToStringBuilder builder = NetworkMessage::debugTextBuilder();
        builder.add(QLatin1String(Set::MemberLabel), m_permissions.toString());
        return builder.toString();
    }

    const Record &permissions() const { return m_permissions; }

private:
    Record m_permissions;
};

// Sent to every handshaken connection when a set changes.
template<typename Derived, typename Set>
class BasicPermissionsChangedEvent : public NetworkMessage
{
public:
    using Record = typename Set::Record;

    BasicPermissionsChangedEvent() : NetworkMessage(Set::ChangedEventType, true) {}
    explicit BasicPermissionsChangedEvent(const Record &permissions)
        : NetworkMessage(Set::ChangedEventType, false)
        , m_permissions(permissions)
    {
    }

    // Arguments: ByteArray record.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        Record permissions;
        if (!readBasicPermissionsRecord(reader, &permissions)) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(permissions);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendByteArray(m_permissions.toByteArray());
        return args;
    }

    // The record alone, without m_isNull: a null event prints its record.
    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add(QLatin1String(Set::MemberLabel), m_permissions.toString());
        return builder.toString();
    }

    const Record &permissions() const { return m_permissions; }

private:
    Record m_permissions;
};

} // namespace client_server_protocol
