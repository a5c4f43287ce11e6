/*
 * Stores a push token with its expiry in UTC and computes the time left against a clock value
 * passed in by the caller.
 */
#include "PushToken.h"

#include "DebugTextUtil.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <limits>

PushToken::PushToken(const QByteArray &accessToken, const QDateTime &expirationTime)
    : m_isNull(false)
    , m_accessToken(accessToken)
    , m_expirationTime(expirationTime.toUTC())
{
}

qint64 PushToken::secondsToExpiration(qint64 nowUtcMillis) const
{
    if (!m_expirationTime.isValid())
        return 0;
    // The service picks the time: one at either end of the range saturates.
    qint64 millis = 0;
    // The sign of now tells which side overflowed: subtracting a negative now can only run past
    // the maximum, subtracting a positive one only past the minimum.
    if (qSubOverflow(m_expirationTime.toMSecsSinceEpoch(), nowUtcMillis, &millis))
        millis = nowUtcMillis < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    // Truncates toward zero: 1999 ms gives 1, and -999 ms gives 0.
    return millis / 1000;
}

QString PushToken::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("PushToken::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_accessToken"), DebugTextUtil::secret(m_accessToken));
    builder.add(QStringLiteral("m_expirationTime"), m_expirationTime.toString(Qt::ISODate));
    return builder.toString();
}
