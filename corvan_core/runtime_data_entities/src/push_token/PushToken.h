#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A bearer token of a push service as the push-token service hands it out.
// A null token has no bytes and an invalid expiration time.
class PushToken
{
public:
    PushToken() = default;
    PushToken(const QByteArray &accessToken, const QDateTime &expirationTime);

    bool isNull() const { return m_isNull; }
    const QByteArray &accessToken() const { return m_accessToken; }
    const QDateTime &expirationTime() const { return m_expirationTime; }

    // Whole seconds from now until the token expires; 0 for an invalid time.
    qint64 secondsToExpiration(qint64 nowUtcMillis) const;

    // The token's bytes are a secret: only their length is shown.
    QString toString() const;

    friend bool operator==(const PushToken &, const PushToken &) = default;

private:
    bool m_isNull = true;
    QByteArray m_accessToken;
    QDateTime m_expirationTime;
};
