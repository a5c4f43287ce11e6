/*
 * Packs an access token with the id of its request, unpacks it again, and keeps the token out of
 * log text. Both ways into a log hide it: fromArgs() masks it in the error line and toString()
 * prints it through DebugTextUtil::secret().
 */
#include "client_server_protocol/RenewWebApiAccessTokenResponse.h"

#include "MessageCodec.h"

#include "DebugTextUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {
// Counted from 0: the request id is argument 0 and the token argument 1. It must follow any change
// of order in toArgs().
constexpr qint64 RenewWebApiAccessTokenResponseTokenIndex = 1;
}

RenewWebApiAccessTokenResponse::RenewWebApiAccessTokenResponse(qint32 requestId, const QByteArray &webApiAccessToken)
    : Response(NetworkMessageType::RenewWebApiAccessTokenResponse, requestId, ResponseError())
    , m_webApiAccessToken(webApiAccessToken)
{
}

RenewWebApiAccessTokenResponse RenewWebApiAccessTokenResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto webApiAccessToken = in.read<QByteArray>();
    if (in.hasError()) {
        // A list that fails to decode may still hold a readable token, so the list is not printed
        // whole here.
        qCritical() << "Wrong args:" << maskedArgsText(args, {RenewWebApiAccessTokenResponseTokenIndex});
        return RenewWebApiAccessTokenResponse();
    }
    return RenewWebApiAccessTokenResponse(requestId, webApiAccessToken);
}

ArgList RenewWebApiAccessTokenResponse::toArgs() const
{
    return messageArgs(requestId(), m_webApiAccessToken);
}

QString RenewWebApiAccessTokenResponse::toString() const
{
    // The token is a credential: only its length is shown.
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_webApiAccessToken"), DebugTextUtil::secret(m_webApiAccessToken));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(RenewWebApiAccessTokenResponse);
