#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/IdOnlyRequest.h"

#include "ArgReader.h"
#include "DirectoryServerOptions.h"
#include "ServerPushNotificationOptions.h"
#include "ServerSslOptions.h"
#include "SmtpServerOptions.h"
#include "UserSelfRegistrationOptions.h"

#include <QDebug>

namespace client_server_protocol {

// The five groups of server options, each read, set and announced by the
// same five messages: a get request (IdOnlyRequest), ServerOptionsResponse,
// SetServerOptionsRequest, a set response (ErrorOnlyResponse) and
// ServerOptionsChangedEvent. A group names its record, the member label of
// the debug texts, the set request's password flag (or none) and whether
// the record holds a secret, which a "Wrong args:" dump then masks.

struct DirectoryServerOptionsGroup
{
    using Record = DirectoryServerOptions;
    static constexpr const char *MemberLabel = "m_directoryServerOptions";
    static constexpr const char *FlagLabel = "m_changeAdminPassword";
    static constexpr bool RecordHoldsSecret = true;
    static constexpr NetworkMessageType::Value GetResponseType = NetworkMessageType::DirectoryServerOptionsResponse;
    static constexpr NetworkMessageType::Value SetRequestType = NetworkMessageType::SetDirectoryServerOptionsRequest;
    static constexpr NetworkMessageType::Value ChangedEventType = NetworkMessageType::DirectoryServerOptionsChangedEvent;
};

struct ServerSslOptionsGroup
{
    using Record = ServerSslOptions;
    static constexpr const char *MemberLabel = "m_serverSslOptions";
    static constexpr const char *FlagLabel = "m_changePrivateKeyPassword";
    static constexpr bool RecordHoldsSecret = true;
    static constexpr NetworkMessageType::Value GetResponseType = NetworkMessageType::ServerSslOptionsResponse;
    static constexpr NetworkMessageType::Value SetRequestType = NetworkMessageType::SetServerSslOptionsRequest;
    static constexpr NetworkMessageType::Value ChangedEventType = NetworkMessageType::ServerSslOptionsChangedEvent;
};

struct ServerPushNotificationOptionsGroup
{
    using Record = ServerPushNotificationOptions;
    static constexpr const char *MemberLabel = "m_serverPushNotificationOptions";
    static constexpr const char *FlagLabel = nullptr;
    static constexpr bool RecordHoldsSecret = false;
    static constexpr NetworkMessageType::Value GetResponseType =
        NetworkMessageType::ServerPushNotificationOptionsResponse;
    static constexpr NetworkMessageType::Value SetRequestType =
        NetworkMessageType::SetServerPushNotificationOptionsRequest;
    static constexpr NetworkMessageType::Value ChangedEventType =
        NetworkMessageType::ServerPushNotificationOptionsChangedEvent;
};

struct SmtpServerOptionsGroup
{
    using Record = SmtpServerOptions;
    static constexpr const char *MemberLabel = "m_smtpServerOptions";
    static constexpr const char *FlagLabel = nullptr;
    static constexpr bool RecordHoldsSecret = true;
    static constexpr NetworkMessageType::Value GetResponseType = NetworkMessageType::SmtpServerOptionsResponse;
    static constexpr NetworkMessageType::Value SetRequestType = NetworkMessageType::SetSmtpServerOptionsRequest;
    static constexpr NetworkMessageType::Value ChangedEventType = NetworkMessageType::SmtpServerOptionsChangedEvent;
};

struct UserSelfRegistrationOptionsGroup
{
    using Record = UserSelfRegistrationOptions;
    static constexpr const char *MemberLabel = "m_userSelfRegistrationOptions";
    static constexpr const char *FlagLabel = nullptr;
    static constexpr bool RecordHoldsSecret = false;
    static constexpr NetworkMessageType::Value GetResponseType =
        NetworkMessageType::UserSelfRegistrationOptionsResponse;
    static constexpr NetworkMessageType::Value SetRequestType =
        NetworkMessageType::SetUserSelfRegistrationOptionsRequest;
    static constexpr NetworkMessageType::Value ChangedEventType =
        NetworkMessageType::UserSelfRegistrationOptionsChangedEvent;
};

// The stored record; its error is on the wire. Bytes that are no record
// give the record's null object (logged by the record) in a valid message.
template<typename Derived, typename Group>
class ServerOptionsResponse : public Response
{
public:
    using Record = typename Group::Record;

    ServerOptionsResponse() : Response(Group::GetResponseType) {}
    ServerOptionsResponse(qint32 requestId, const ResponseError &error, const Record &options)
        : Response(Group::GetResponseType, requestId, error)
        , m_options(options)
    {
    }

    // Arguments: Int32 requestId, ByteArray error, ByteArray record.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const QByteArray error = reader.readByteArray();
        const QByteArray options = reader.readByteArray();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << maskedArgsText(args, Group::RecordHoldsSecret ? QList<qint64>{2} : QList<qint64>());
            return Derived();
        }
        return Derived(requestId, ResponseError::fromByteArray(error), Record::fromByteArray(options));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendByteArray(error().toByteArray());
        args.appendByteArray(m_options.toByteArray());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder = debugTextBuilder();
        builder.add(QLatin1String(Group::MemberLabel), m_options.toString());
        return builder.toString();
    }

    const Record &options() const { return m_options; }

private:
    Record m_options;
};

// Replaces the stored record. Where the group has a password flag, the
// record's password replaces the stored one only when the flag is set.
template<typename Derived, typename Group>
class SetServerOptionsRequest : public Request
{
public:
    using Record = typename Group::Record;
    static constexpr bool HasFlag = Group::FlagLabel != nullptr;

    SetServerOptionsRequest() : Request(Group::SetRequestType) {}
    SetServerOptionsRequest(qint32 requestId, const Record &options, bool flag = false)
        : Request(Group::SetRequestType, requestId)
        , m_options(options)
        , m_flag(flag)
    {
    }

    // Arguments: Int32 requestId, ByteArray record, and Bool flag where the
    // group has one. Bytes that are not empty and no record are refused:
    // storing the null record in their place would wipe the settings.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const QByteArray bytes = reader.readByteArray();
        const bool flag = HasFlag ? reader.readBool() : false;
        const Record options = reader.hasError() ? Record() : Record::fromByteArray(bytes);
        if (reader.hasError() || (!bytes.isEmpty() && options.isNull())) {
            qCritical() << "Wrong args:" << maskedArgsText(args, Group::RecordHoldsSecret ? QList<qint64>{1} : QList<qint64>());
            return Derived();
        }
        return Derived(requestId, options, flag);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendByteArray(m_options.toByteArray());
        if constexpr (HasFlag)
            args.appendBool(m_flag);
        return args;
    }

    // No m_isNull pair: a null request prints its pairs too.
    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
        builder.add(QLatin1String(Group::MemberLabel), m_options.toString());
        if constexpr (HasFlag)
            builder.addBool(QLatin1String(Group::FlagLabel), m_flag);
        return builder.toString();
    }

    const Record &options() const { return m_options; }

protected:
    bool flag() const { return m_flag; }

private:
    Record m_options;
    bool m_flag = false;
};

// The stored record after a change, to administrators' connections.
template<typename Derived, typename Group>
class ServerOptionsChangedEvent : public NetworkMessage
{
public:
    using Record = typename Group::Record;

    ServerOptionsChangedEvent() : NetworkMessage(Group::ChangedEventType, true) {}
    explicit ServerOptionsChangedEvent(const Record &options)
        : NetworkMessage(Group::ChangedEventType, false)
        , m_options(options)
    {
    }

    // Arguments: ByteArray record; bytes that are no record give the null
    // record in a valid event.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const QByteArray options = reader.readByteArray();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << maskedArgsText(args, Group::RecordHoldsSecret ? QList<qint64>{0} : QList<qint64>());
            return Derived();
        }
        return Derived(Record::fromByteArray(options));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendByteArray(m_options.toByteArray());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder = debugTextBuilder();
        builder.add(QLatin1String(Group::MemberLabel), m_options.toString());
        return builder.toString();
    }

    const Record &options() const { return m_options; }

private:
    Record m_options;
};

} // namespace client_server_protocol
