#include "UserPushNotificationOptions.h"

#include "ArgReader.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

UserPushNotificationOptions::UserPushNotificationOptions(bool isPushNotificationsEnabled,
                                                         const FlatSet<qint8> &presenceStatusesWithPushEnabled)
    : m_isPushNotificationsEnabled(isPushNotificationsEnabled)
    , m_presenceStatusesWithPushEnabled(presenceStatusesWithPushEnabled)
{
}

UserPushNotificationOptions UserPushNotificationOptions::fromByteArray(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return UserPushNotificationOptions();
    ArgReader reader(bytes);
    const bool isPushNotificationsEnabled = reader.readBool();
    const QList<qint8> statuses = reader.readInt8List();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return UserPushNotificationOptions();
    }
    return UserPushNotificationOptions(isPushNotificationsEnabled, FlatSet<qint8>(statuses));
}

QByteArray UserPushNotificationOptions::toByteArray() const
{
    ArgList args;
    args.appendBool(m_isPushNotificationsEnabled);
    args.appendInt8List(m_presenceStatusesWithPushEnabled.list());
    return args.bytes();
}

QString UserPushNotificationOptions::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("UserPushNotificationOptions::toString")));
    builder.addBool(QStringLiteral("m_isPushNotificationsEnabled"), m_isPushNotificationsEnabled);
    const QList<qint8> &statuses = m_presenceStatusesWithPushEnabled.list();
    builder.addInt64List(QStringLiteral("m_presenceStatusesWithPushEnabled"),
                         QList<qint64>(statuses.cbegin(), statuses.cend()));
    return builder.toString();
}
