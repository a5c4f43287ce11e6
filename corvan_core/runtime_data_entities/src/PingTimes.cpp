/*
 * Collects ping times per session under the user's id and prints them, one entry per session.
 */
#include "PingTimes.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

PingTimes::PingTimes(const QMultiMap<qint64, QList<qint16>> &pingTimes)
    : m_pingTimes(pingTimes)
{
}

void PingTimes::insert(qint64 userId, const QList<qint16> &sessionPingTimes)
{
    // A multi-map insert adds an entry even when the id exists, so a second session does not
    // replace the first.
    m_pingTimes.insert(userId, sessionPingTimes);
}

QString PingTimes::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("PingTimes::toString")));
    // Widens the qint16 values to the qint64 list that addInt64List is given. A user with two
    // sessions appears twice under the same id.
    for (auto it = m_pingTimes.cbegin(); it != m_pingTimes.cend(); ++it)
        builder.addInt64List(QString::number(it.key()), QList<qint64>(it.value().cbegin(), it.value().cend()));
    return builder.toString();
}
