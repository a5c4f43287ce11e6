/*
 * Generates a random token for the named user, stores its SHA-1 digest with the expiry among the
 * server properties, and returns the token itself.
 */
#include "RenewWebApiAccessTokenRequestHandler.h"

#include "ByteArrayUtil.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "client_server_protocol/RenewWebApiAccessTokenResponse.h"

#include <QCryptographicHash>
#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *RenewWebApiAccessTokenRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const User user = engine->userEngine()->findUserByUserId(m_request.targetUserId());
    // An unknown user gets an empty token; the reason is only logged, and nothing is stored.
    if (user.isNull()) {
        qCritical().noquote() << EngineError::userNotFoundByUserId(m_request.targetUserId());
        return new RenewWebApiAccessTokenResponse(m_request.requestId(), QByteArray());
    }
    // The insert below changes this local set only; setWebApiAccessTokens has to follow for the
    // token to be stored.
    WebApiAccessTokens tokens = engine->serverPropertyEngine()->webApiAccessTokens();
    const QByteArray token = ByteArrayUtil::generateRandomBytes(16);
    // The expiry the client asked for; none when it named no time.
    const qint64 expireUtcInMillis = m_request.expireUtcInMillis() > 0 ? m_request.expireUtcInMillis() : -1;
    // A requested expiry of 0 or less arrives here as -1.
    tokens.insert(WebApiAccessToken(user.userId(), expireUtcInMillis,
                                    QCryptographicHash::hash(token, QCryptographicHash::Sha1)));
    engine->serverPropertyEngine()->setWebApiAccessTokens(tokens);
    // The token has to go out now, as the stored digest cannot give it back.
    return new RenewWebApiAccessTokenResponse(m_request.requestId(), token);
}

} // namespace network_message_processor_impl
