/*
 * Turns the bulk import request and its reply into argument lists and back. The request packs the
 * whole user list into one byte array through UserToImportSerializer, while the reply carries just
 * a request id and an error. Each fromArgs reads in the order its toArgs writes, so the two must
 * change together. Input that can't be read is logged and gives a default-constructed message.
 */
#include "client_server_protocol/ImportUsersRequest.h"

#include "MessageCodec.h"

#include "UserToImportSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Place of the packed users in the list that toArgs builds, counted from 0: the request id is 0,
// the users are 1. It must move with them, or the log would show the passwords.
constexpr qint64 ImportUsersRequestUsersToImportIndex = 1;

} // namespace

ImportUsersRequest::ImportUsersRequest(qint32 requestId, const QList<UserToImport> &usersToImport)
    : Request(NetworkMessageType::ImportUsersRequest, requestId)
    , m_usersToImport(usersToImport)
{
}

ImportUsersRequest ImportUsersRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto bytes = in.read<QByteArray>();
    QList<UserToImport> usersToImport;
    // The bytes are parsed only if both reads succeeded.
    if (in.hasError() || !client_server_protocol_impl::UserToImportSerializer::fromByteArray(bytes, &usersToImport)) {
        qCritical() << "Wrong args:" << maskedArgsText(args, {ImportUsersRequestUsersToImportIndex});
        return ImportUsersRequest();
    }
    return ImportUsersRequest(requestId, usersToImport);
}

ArgList ImportUsersRequest::toArgs() const
{
    return messageArgs(requestId(), client_server_protocol_impl::UserToImportSerializer::toByteArray(m_usersToImport));
}

QString ImportUsersRequest::toString() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_usersToImport.size()"), QString::number(m_usersToImport.size()));
    return builder.toString();
}

ImportUsersResponse ImportUsersResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ImportUsersResponse();
    }
    return ImportUsersResponse(requestId, error);
}

ArgList ImportUsersResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString ImportUsersResponse::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ImportUsersRequest);
CORVAN_MESSAGE_CLASS(ImportUsersResponse);
