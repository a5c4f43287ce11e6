/*
 * Turns a request's credentials into a UserAuthResult and can tell later whether they would still
 * be accepted. authenticate() takes the header apart, or falls back to the cookie, and passes on
 * to authenticateBearer() or authenticateBasic(). A Bearer is tried as a session id first and as
 * an access token second, and both ways end in activeUser(). The result carries what
 * holdSessionWhile() and lapseOf() need to find the credential again. Users, sessions and tokens
 * are looked up at each call, so a change on the server counts from the next call on.
 */
#include "UserAuthenticator.h"

#include "ByteArrayUtil.h"
#include "CorvanServer.h"
#include "CorvanUserSessionIdCookie.h"
#include "Engine.h"
#include "EngineError.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "SecretHex.h"
#include "ServerPropertyEngine.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"
#include "WebApiAccessTokens.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace http_request_processor_impl {

UserAuthenticator::UserAuthenticator(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_headerPattern(QStringLiteral("^\\s*(\\w+)\\s+([^\\r\\n]+)$"))
{
}

// A header that is present decides alone: when it is malformed or refused, the cookie is not
// tried. An empty header value counts as no header.
UserAuthResult UserAuthenticator::authenticate(const HttpRequestContext &context) const
{
    const HttpRequest &request = *context.request();
    const QString authorization = request.headers().header(QStringLiteral("Authorization"));
    if (!authorization.isEmpty()) {
        QString scheme;
        QString credentials;
        // The regular expression runs only for values the quick split declines, such as one with
        // leading blanks.
        if (!splitPlainAuthorization(authorization, &scheme, &credentials)) {
            const QRegularExpressionMatch match = m_headerPattern.match(authorization);
            if (!match.hasMatch())
                return UserAuthResult(UserAuthResult::BadRequest,
                                      QStringLiteral("Malformed the Authorization HTTP-header value"));
            scheme = match.captured(1);
            credentials = match.captured(2);
        }
        if (scheme.compare(QLatin1String("Bearer"), Qt::CaseInsensitive) == 0)
            return authenticateBearer(credentials);
        if (scheme.compare(QLatin1String("Basic"), Qt::CaseInsensitive) == 0)
            return authenticateBasic(credentials);
        return UserAuthResult(UserAuthResult::BadRequest,
                              QStringLiteral("Unsupported Authorization scheme: ") + scheme);
    }
    const CorvanUserSessionIdCookie cookie = CorvanUserSessionIdCookie::getFrom(request);
    // Written as hex because authenticateBearer() decodes its argument. The same bytes come out
    // again, and the cookie goes through the same session and user checks as a header.
    if (!cookie.userSessionId().isEmpty())
        return authenticateBearer(QString::fromLatin1(cookie.userSessionId().toHex()));
    return UserAuthResult(UserAuthResult::BadRequest,
                          QStringLiteral("The Authorization HTTP-header or CorvanUserSessionId cookie expected"));
}

// For "Bearer 0aff" the blank is at index 6, which gives "Bearer" and "0aff". Both outputs stay
// untouched when the result is false.
bool UserAuthenticator::splitPlainAuthorization(const QString &authorization, QString *scheme, QString *credentials)
{
    // The header pattern's own answer for the usual value: a scheme of
    // ASCII word characters, one blank, and credentials that start with a
    // visible ASCII character and hold no line break. Anything else is left
    // to the pattern.
    const qsizetype blank = authorization.indexOf(QLatin1Char(' '));
    // Declines a value with no blank (-1), with a blank at the very start, or with nothing after
    // the blank.
    if (blank < 1 || blank + 1 >= authorization.size())
        return false;
    for (qsizetype i = 0; i < blank; ++i) {
        const char16_t unit = authorization.at(i).unicode();
        if (!((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9')
              || unit == u'_'))
            return false;
    }
    // A second blank here, as in "Bearer  0aff", belongs to the separator in the pattern and not
    // to the credentials, so such a value is declined.
    const char16_t first = authorization.at(blank + 1).unicode();
    if (first <= 0x20 || first >= 0x7f)
        return false;
    // The pattern can still accept some of these: its $ also matches before a final line feed, so
    // "Basic abc" with one at its end yields "abc" there, while this split would keep the line
    // feed.
    if (authorization.indexOf(QLatin1Char('\r'), blank) >= 0 || authorization.indexOf(QLatin1Char('\n'), blank) >= 0)
        return false;
    *scheme = authorization.left(blank);
    *credentials = authorization.mid(blank + 1);
    return true;
}

UserAuthResult UserAuthenticator::authenticateBearer(const QString &bearer) const
{
    QByteArray secret;
    if (!SecretHex::decode(bearer.toUtf8(), &secret))
        return UserAuthResult(UserAuthResult::BadRequest, QStringLiteral("The Bearer must be in hex format"));
    // An ending session (logged out, or its user's password or name
    // changed) is gone to its clients already, though it waits out the
    // answers of its last turn.
    UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(secret);
    // The id of an ending session falls through to the token lookup and is refused there unless
    // its digest also belongs to a token.
    if (session && !session->isEnding()) {
        session->userSessionExpirer()->restart();
        return activeUser(session->userId(), session->userSessionId());
    }
    // Tokens are found by their SHA-1 digest, so the result carries the digest and not the token
    // itself.
    const QByteArray tokenHash = QCryptographicHash::hash(secret, QCryptographicHash::Sha1);
    const qint64 userId = tokenUserId(m_server, tokenHash);
    if (userId == -1)
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("Wrong Bearer, please renew Web API Access Token"));
    return activeUser(userId, QByteArray(), tokenHash);
}

// The user is looked up afresh for each Bearer, so one who was removed or made inactive after the
// session or token was issued is refused here.
UserAuthResult UserAuthenticator::activeUser(qint64 userId, const QByteArray &userSessionId,
                                            const QByteArray &webApiAccessTokenHash) const
{
    const User user = m_server->engine()->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return UserAuthResult(UserAuthResult::Unauthorized, EngineError::userNotFoundByUserId(userId));
    if (user.status() != UserStatus::Active)
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("User status must be active for user ") + user.userName());
    return UserAuthResult(user, userSessionId, webApiAccessTokenHash);
}

UserAuthResult UserAuthenticator::authenticateBasic(const QString &basic) const
{
    // Base64 of "ann:pw" gives the parts "ann" and "pw". By default fromBase64 skips invalid
    // characters instead of failing, so bad input shows only in the part count or in the checks
    // below.
    const QList<QByteArray> parts = QByteArray::fromBase64(basic.toUtf8()).split(':');
    if (parts.size() != 2)
        return UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("Invalid authentication parameters"));
    const QString userName = QString::fromUtf8(parts.at(0));
    const User user = m_server->engine()->userEngine()->findUserByUserName(userName);
    if (user.isNull())
        return UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("No such user \"%1\"").arg(userName));
    // The password given is hashed as the stored one was, and the two hashes are compared as UTF-8
    // bytes.
    if (!ByteArrayUtil::equalsInConstantTime(User::calculatePasswordHash(QString::fromUtf8(parts.at(1))).toUtf8(),
                                             user.passwordHash().toUtf8()))
        return UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("Invalid password"));
    // Checked after the password, so in this method only a caller who gave the right one learns
    // that the user is not active.
    if (user.status() != UserStatus::Active)
        return UserAuthResult(UserAuthResult::Unauthorized,
                              QStringLiteral("User status must be active for user \"%1\"").arg(userName));
    // The matched hash goes into the result so that lapseOf() can notice a later change; it also
    // makes basicUserName() return the name.
    return UserAuthResult(user, QByteArray(), QByteArray(), user.passwordHash());
}

void UserAuthenticator::holdSessionWhile(const UserAuthResult &auth, QObject *holder) const
{
    if (auth.userSessionId().isEmpty())
        return;
    // The result holds only the id, so the session is looked up again; if it has gone meanwhile,
    // nothing is held.
    if (UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(auth.userSessionId()))
        session->userSessionExpirer()->holdWhile(holder);
}

// Returns the first reason found. An empty credential argument skips its check, so a caller passes
// only what let the request in. Unlike authenticateBearer(), this does not restart the session's
// expirer: checking a long request does not count as activity.
QString UserAuthenticator::lapseOf(CorvanServer *server, qint64 userId, const QByteArray &userSessionId,
                                  const QByteArray &webApiAccessTokenHash, const QString &basicUserName,
                                  const QString &passwordHash)
{
    Engine *engine = server->engine();
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull() || user.status() != UserStatus::Active)
        return QStringLiteral("The user is no longer an active user");
    if (!userSessionId.isEmpty()) {
        const UserSession *session = server->userSessionPool()->userSessionByUserSessionId(userSessionId);
        if (!session || session->isEnding())
            return QStringLiteral("The session has ended");
    }
    // A renewed token is how its owner takes back one he no longer trusts.
    if (!webApiAccessTokenHash.isEmpty() && tokenUserId(server, webApiAccessTokenHash) != userId)
        return QStringLiteral("The web API access token is no longer valid");
    // As a password or name change ends the user's sessions: the name the
    // Basic credentials gave lets no request in any more.
    if (!passwordHash.isEmpty() && user.passwordHash() != passwordHash)
        return QStringLiteral("The password has changed");
    if (!basicUserName.isEmpty() && user.userName() != basicUserName)
        return QStringLiteral("The user name has changed");
    return QString();
}

qint64 UserAuthenticator::tokenUserId(CorvanServer *server, const QByteArray &webApiAccessTokenHash)
{
    const WebApiAccessTokens tokens = server->engine()->serverPropertyEngine()->webApiAccessTokens();
    const qint64 userId = tokens.userIdByTokenHash(webApiAccessTokenHash);
    // A token past the expiry its owner chose is no credential any more.
    const qint64 expiry = userId == -1 ? -1 : tokens.userIdToTokenMap().value(userId).expireUtcInMillis();
    // An unknown token and an expired one both give -1. With an expiry of 1000 the token is valid
    // at 999 and refused at 1000; an expiry of 0 or less means that it does not expire.
    return expiry > 0 && expiry <= QDateTime::currentMSecsSinceEpoch() ? -1 : userId;
}

} // namespace http_request_processor_impl
