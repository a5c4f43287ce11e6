#pragma once

#include "UserAuthResult.h"

#include <QObject>
#include <QRegularExpression>

class CorvanServer;
class HttpRequestContext;

namespace http_request_processor_impl {

// Decides who made an API request: from the "Authorization" header (Bearer
// with a session id or a web-API access token, both in hex, or Basic
// credentials) or, without that header, from the session cookie. A session
// that authenticates a request counts it as activity. Keeps no per-request
// state; main thread only.
class UserAuthenticator : public QObject
{
    Q_OBJECT

public:
    UserAuthenticator(CorvanServer *server, QObject *parent);

    UserAuthResult authenticate(const HttpRequestContext &context) const;
    UserAuthResult authenticateBearer(const QString &bearer) const;
    UserAuthResult authenticateBasic(const QString &basic) const;
    // The scheme and credentials of a usual header value, as the header
    // pattern would take them apart, without running it; false for any
    // value it must see.
    static bool splitPlainAuthorization(const QString &authorization, QString *scheme, QString *credentials);
    // Why the credentials that let a request in would let no new one in
    // now: its user is no active user, its session (if one) ended or is
    // ending, its access token (if one) is no longer his or has expired, or
    // the name or password its Basic credentials gave (if they did)
    // changed. Empty while they still would. A request of many steps, or a
    // long answer, goes on only while this is empty.
    // The request the session of the result let in, if one did, is under
    // way while the holder (of this thread) lives: the session does not
    // expire meanwhile, however long the body or the steps take.
    void holdSessionWhile(const UserAuthResult &auth, QObject *holder) const;
    static QString lapseOf(CorvanServer *server, qint64 userId, const QByteArray &userSessionId,
                           const QByteArray &webApiAccessTokenHash, const QString &basicUserName,
                           const QString &passwordHash);

private:
    // The user whose unexpired token has the digest; -1 for none.
    static qint64 tokenUserId(CorvanServer *server, const QByteArray &webApiAccessTokenHash);
    UserAuthResult activeUser(qint64 userId, const QByteArray &userSessionId,
                              const QByteArray &webApiAccessTokenHash = QByteArray()) const;

    CorvanServer *const m_server;
    const QRegularExpression m_headerPattern;
};

} // namespace http_request_processor_impl
