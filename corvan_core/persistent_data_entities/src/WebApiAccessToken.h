#pragma once

#include <QByteArray>

// The server's record of one web-API bearer token: whose it is and the
// SHA-1 digest of its bytes. The token itself is never kept.
class WebApiAccessToken
{
public:
    WebApiAccessToken() = default;
    WebApiAccessToken(qint64 userId, qint64 expireUtcInMillis, const QByteArray &tokenHash);

    // The null token, after one critical line, when the blob cannot be read.
    static WebApiAccessToken fromByteArray(const QByteArray &bytes);
    // Empty for the null token.
    QByteArray toByteArray() const;

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    qint64 expireUtcInMillis() const { return m_expireUtcInMillis; }
    const QByteArray &tokenHash() const { return m_tokenHash; }

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    qint64 m_expireUtcInMillis = 0;
    QByteArray m_tokenHash;
};
