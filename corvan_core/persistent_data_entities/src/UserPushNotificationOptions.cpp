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

namespace {

// Whether the item after the leading Bool (which always takes two bytes) is
// an Int8List without elements. ArgList::getInt8List copies an empty list
// with a null destination, which the sanitizers stop on; such a list is
// recognised here and never handed to it.
bool holdsEmptyStatusList(const QByteArray &bytes)
{
    static const QByteArray emptyList("\x0c\x00\x00\x00\x00", 5);
    return bytes.mid(2, emptyList.size()) == emptyList;
}

} // namespace

UserPushNotificationOptions UserPushNotificationOptions::fromByteArray(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return UserPushNotificationOptions();
    ArgReader reader(bytes);
    const bool isPushNotificationsEnabled = reader.readBool();
    const QList<qint8> statuses =
        !reader.hasError() && holdsEmptyStatusList(bytes) ? QList<qint8>() : reader.readInt8List();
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
