/*
 * Carries an account's new name between object and argument list, and prints it for logs. The
 * order on both sides is request id, user id, name. fromArgs checks only that the arguments can be
 * read; it sets no rules for the name itself.
 */
#include "client_server_protocol/SetUserNameRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserNameRequest::SetUserNameRequest(qint32 requestId, qint64 userId, const QString &userName)
    : Request(NetworkMessageType::SetUserNameRequest, requestId)
    , m_userId(userId)
    , m_userName(userName)
{
}

SetUserNameRequest SetUserNameRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto userName = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The fallback has user id 0 and an empty name.
        return SetUserNameRequest();
    }
    return SetUserNameRequest(requestId, userId, userName);
}

ArgList SetUserNameRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId, m_userName);
}

QString SetUserNameRequest::toString() const
{
    // The common part of the text comes from NetworkMessage; only this request's own fields are
    // added.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_userName"), m_userName);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserNameRequest);
