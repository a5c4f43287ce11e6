/*
 * Stores one token record as a positional argument list of user id, expiry and token hash, and
 * reads it back.
 */
#include "WebApiAccessToken.h"

#include "ArgList.h"

#include <QDebug>

WebApiAccessToken::WebApiAccessToken(qint64 userId, qint64 expireUtcInMillis, const QByteArray &tokenHash)
    : m_isNull(false)
    , m_userId(userId)
    , m_expireUtcInMillis(expireUtcInMillis)
    , m_tokenHash(tokenHash)
{
}

WebApiAccessToken WebApiAccessToken::fromByteArray(const QByteArray &bytes)
{
    ArgList args;
    qint64 userId = 0;
    qint64 expireUtcInMillis = 0;
    QByteArray tokenHash;
    // The positions must match the order of the appends in toByteArray. The chain stops at the
    // first failure, and the locals reach a token only when all three reads succeeded.
    if (!ArgList::fromByteArray(bytes, &args) || !args.getInt64(0, &userId) || !args.getInt64(1, &expireUtcInMillis)
        || !args.getByteArray(2, &tokenHash)) {
        qCritical() << "Wrong args";
        return WebApiAccessToken();
    }
    return WebApiAccessToken(userId, expireUtcInMillis, tokenHash);
}

QByteArray WebApiAccessToken::toByteArray() const
{
    // Without this check a null token would be written as user 0 and could come back as a non-null
    // record, since the three-argument constructor clears the null flag.
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.appendInt64(m_userId);
    args.appendInt64(m_expireUtcInMillis);
    args.appendByteArray(m_tokenHash);
    return args.bytes();
}
