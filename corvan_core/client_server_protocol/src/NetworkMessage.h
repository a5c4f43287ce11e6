#pragma once

#include "client_server_protocol/NetworkMessageType.h"

#include "ArgList.h"
#include "ToStringBuilder.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

namespace client_server_protocol {

class Request;
class Response;
class ResponseError;

// Root of every message of the client protocol. Messages are values: each
// class is copyable, passes its own type to this base and never changes it.
// Between threads a message travels as QSharedPointer<NetworkMessage>.
class NetworkMessage
{
public:
    virtual ~NetworkMessage();

    NetworkMessageType type() const { return m_type; }
    bool isNull() const { return m_isNull; }

    virtual bool isRequest() const { return false; }
    virtual bool isResponse() const { return false; }
    virtual ArgList toArgs() const = 0;
    virtual QString toString() const = 0;

    // The payload of one frame or datagram: [u16 0x7F00 when compressed]
    // [u16 type][arguments, qCompress'ed when marked]. Arguments are
    // compressed only when allowed, the type is compressible and they are
    // longer than 256 bytes.
    QByteArray toByteArray(bool isCompressionAllowed) const;
    // A new message of the payload's class, owned by the caller, never a
    // null object; nullptr (logged) when the payload is refused.
    static NetworkMessage *createFromByteArray(const QByteArray &serializedNetworkMessage);
    // How many bytes of arguments reading the payload yields, as it
    // announces them before anything is inflated or checked: the work
    // createFromByteArray would do. At least the payload's own size.
    static qint64 announcedArgumentsSize(const QByteArray &serializedNetworkMessage);
    // The sizes of the arguments as the payload carried them, taken where
    // it was read, so that they are checked without writing the message
    // again; empty for a message made here.
    const QList<ArgList::ItemSize> &receivedArgumentSizes() const { return m_receivedArgumentSizes; }

    // A new copy of the message's own class, owned by the caller; nullptr
    // (logged) for a type without a class. Payloads stay shared.
    NetworkMessage *clone() const;
    // A new null message of the type's class, owned by the caller, whose
    // arguments show the class's layout with every field at its default;
    // nullptr for a type without a class.
    static NetworkMessage *createNull(NetworkMessageType type);
    // The response that answers a refused request with the error; null for
    // the request types that have no error reply.
    static QSharedPointer<Response> createErrorResponse(const Request &request, const ResponseError &error);
    // The same for the request that the answer answers, under the answer's
    // request id: how a failure replaces an answer that cannot stand.
    static QSharedPointer<Response> createErrorResponse(const Response &answer, const ResponseError &error);

    // The first 16 bytes of the SHA-1 of a session id: how a session is
    // named to other clients and in UDP datagrams.
    static QByteArray userSessionIdHash(const QByteArray &userSessionId);

protected:
    NetworkMessage(NetworkMessageType type, bool isNull);
    NetworkMessage(const NetworkMessage &) = default;
    NetworkMessage &operator=(const NetworkMessage &) = default;

    // Debug text of events: the class name and the pair m_isNull, which
    // renders a null message as "Class[Null]".
    ToStringBuilder debugTextBuilder() const;

    // The argument list's debug text for a "Wrong args:" line, the items at
    // secretIndexes (passwords, keys, records holding them) shown as
    // "***(length)".
    static QString maskedArgsText(const ArgList &args, const QList<qint64> &secretIndexes);

private:
    NetworkMessageType m_type;
    bool m_isNull;
    QList<ArgList::ItemSize> m_receivedArgumentSizes;
};

} // namespace client_server_protocol
