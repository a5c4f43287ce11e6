/*
 * Converts a login's outcome to and from five positional arguments: request id, status, session
 * id, user id and cloud-mode flag. fromArgs rebuilds a reply through the first constructor, so a
 * decoded one holds an empty ResponseError whatever the sender's held. A failed read is logged
 * with the session id masked.
 */
#include "client_server_protocol/LoginResponse.h"

#include "MessageCodec.h"

#include "DebugTextUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Counts from 0 in the order toArgs writes: request id, status, session id. It has to follow that
// order for the mask to hit the credential.
constexpr qint64 LoginResponseUserSessionIdIndex = 2;

} // namespace

LoginResponse::LoginResponse(qint32 requestId, LoginResponseStatus status, const QByteArray &userSessionId,
                             qint64 userId, bool isCloudModeEnabled)
    : Response(NetworkMessageType::LoginResponse, requestId, ResponseError())
    , m_status(status)
    , m_userSessionId(userSessionId)
    , m_userId(userId)
    , m_isCloudModeEnabled(isCloudModeEnabled)
{
}

// The status is set because toArgs does not write the error; session id, user id and flag keep
// their member defaults.
LoginResponse::LoginResponse(qint32 requestId, const ResponseError &error)
    : Response(NetworkMessageType::LoginResponse, requestId, error)
    , m_status(LoginResponseStatus::UnknownError)
{
}

LoginResponse LoginResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto status = in.read<LoginResponseStatus>();
    const auto userSessionId = in.read<QByteArray>();
    // The optional items stand last because reading goes by position: a list of three items gives
    // -1 and false.
    const auto userId = in.readOptional<qint64>(-1);
    const auto isCloudModeEnabled = in.readOptional<bool>(false);
    if (in.hasError()) {
        qCritical() << "Wrong args:" << maskedArgsText(args, {LoginResponseUserSessionIdIndex});
        return LoginResponse();
    }
    return LoginResponse(requestId, status, userSessionId, userId, isCloudModeEnabled);
}

ArgList LoginResponse::toArgs() const
{
    return messageArgs(requestId(), m_status, m_userSessionId, m_userId, m_isCloudModeEnabled);
}

QString LoginResponse::toString() const
{
    // The session id is a credential: only its length is shown.
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_status.name()"), m_status.name());
    builder.add(QStringLiteral("m_userSessionId"), DebugTextUtil::secret(m_userSessionId));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.addBool(QStringLiteral("m_isCloudModeEnabled"), m_isCloudModeEnabled);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(LoginResponse);
