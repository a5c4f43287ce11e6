/*
 * Encodes and decodes the reply that carries a new temporary password, and keeps that password out
 * of the log text. The four arguments are requestId, error, userId and the password, in that
 * order. A failed decode logs them with the password masked, and toString() gives just its length.
 */
#include "client_server_protocol/ForceUserToChangeItsPasswordResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Zero-based position in toArgs(): requestId 0, error 1, userId 2, password 3. If an argument is
// inserted before the password, this must become 4, or the wrong argument is masked.
constexpr qint64 ForceUserToChangeItsPasswordResponseNewTemporaryPasswordIndex = 3;

} // namespace

ForceUserToChangeItsPasswordResponse::ForceUserToChangeItsPasswordResponse(qint32 requestId, const ResponseError &error,
                                                                           qint64 userId,
                                                                           const QString &newTemporaryPassword)
    : Response(NetworkMessageType::ForceUserToChangeItsPasswordResponse, requestId, error)
    , m_userId(userId)
    , m_newTemporaryPassword(newTemporaryPassword)
{
}

ForceUserToChangeItsPasswordResponse ForceUserToChangeItsPasswordResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto userId = in.read<qint64>();
    const auto newTemporaryPassword = in.read<QString>();
    // Even a reply with an error needs all four arguments to decode.
    if (in.hasError()) {
        // Unlike the requests, this does not log args.toString(), which would put the password in
        // the log.
        qCritical() << "Wrong args:"
                    << maskedArgsText(args, {ForceUserToChangeItsPasswordResponseNewTemporaryPasswordIndex});
        return ForceUserToChangeItsPasswordResponse();
    }
    return ForceUserToChangeItsPasswordResponse(requestId, error, userId, newTemporaryPassword);
}

ArgList ForceUserToChangeItsPasswordResponse::toArgs() const
{
    return messageArgs(requestId(), error(), m_userId, m_newTemporaryPassword);
}

QString ForceUserToChangeItsPasswordResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    // The length still shows whether a password was set: an empty one gives 0.
    builder.add(QStringLiteral("m_newTemporaryPassword.length()"), QString::number(m_newTemporaryPassword.length()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ForceUserToChangeItsPasswordResponse);
