/*
 * Converts a password change to and from an argument list while keeping both passwords out of the
 * log text. toArgs sends them as they are, after request id and user id. The error log in fromArgs
 * goes through maskedArgsText, and toString gives only lengths.
 */
#include "client_server_protocol/SetUserPasswordRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Zero-based places in the argument list: request id 0, user id 1, current password 2, new
// password 3. If the order in toArgs changes, these must change too, or the wrong arguments are
// masked.
constexpr qint64 SetUserPasswordRequestCurrentPasswordIndex = 2;
constexpr qint64 SetUserPasswordRequestNewPasswordIndex = 3;

} // namespace

SetUserPasswordRequest::SetUserPasswordRequest(qint32 requestId, qint64 userId, const QString &currentPassword,
                                               const QString &newPassword)
    : Request(NetworkMessageType::SetUserPasswordRequest, requestId)
    , m_userId(userId)
    , m_currentPassword(currentPassword)
    , m_newPassword(newPassword)
{
}

SetUserPasswordRequest SetUserPasswordRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto currentPassword = in.read<QString>();
    const auto newPassword = in.read<QString>();
    if (in.hasError()) {
        // A list that failed to decode may still contain the passwords, so it is not logged with
        // args.toString().
        qCritical() << "Wrong args:"
                    << maskedArgsText(
                           args, {SetUserPasswordRequestCurrentPasswordIndex, SetUserPasswordRequestNewPasswordIndex});
        return SetUserPasswordRequest();
    }
    return SetUserPasswordRequest(requestId, userId, currentPassword, newPassword);
}

ArgList SetUserPasswordRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId, m_currentPassword, m_newPassword);
}

QString SetUserPasswordRequest::toString() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    // Only the length is shown, counted in UTF-16 units: an eight-letter password prints 8.
    builder.add(QStringLiteral("m_currentPassword.length()"), QString::number(m_currentPassword.length()));
    builder.add(QStringLiteral("m_newPassword.length()"), QString::number(m_newPassword.length()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserPasswordRequest);
