/*
 * Stores a single switch as a one-field blob. The null state lives only in memory: a null record
 * is written as false and is read back as a non-null record with notifications off.
 */
#include "ServerPushNotificationOptions.h"

#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

ServerPushNotificationOptions::ServerPushNotificationOptions(bool isPushNotificationsEnabled)
    : m_isNull(false)
    , m_isPushNotificationsEnabled(isPushNotificationsEnabled)
{
}

const ServerPushNotificationOptions &ServerPushNotificationOptions::defaultOptions()
{
    // Built on the first call and shared afterwards. The default is on, whereas the null record
    // reports off, so callers must not treat the two as equal.
    static const ServerPushNotificationOptions options(true);
    return options;
}

ServerPushNotificationOptions ServerPushNotificationOptions::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    const bool isPushNotificationsEnabled = reader.readBool();
    // The value read above counts only if no error is set; an empty blob has no Bool to read and
    // ends here too.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return ServerPushNotificationOptions();
    }
    return ServerPushNotificationOptions(isPushNotificationsEnabled);
}

QByteArray ServerPushNotificationOptions::toByteArray() const
{
    ArgList args;
    args.appendBool(m_isPushNotificationsEnabled);
    return args.bytes();
}

QString ServerPushNotificationOptions::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("ServerPushNotificationOptions::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.addBool(QStringLiteral("m_isPushNotificationsEnabled"), m_isPushNotificationsEnabled);
    return builder.toString();
}
