/*
 * Turns the title and body of a test push into JSON for the push service clients and into readable
 * text, each on top of what PushPayload itself contributes. The fixed visible text is kept apart
 * from both.
 */
#include "TestPushPayload.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

TestPushPayload::TestPushPayload(const PushNotificationTarget &target, qint64 recipientUserId, const QString &title,
                                 const QString &body)
    : PushPayload(1, target, recipientUserId)
    , m_title(title)
    , m_body(body)
{
}

const QString &TestPushPayload::visibleBody()
{
    // A function static, since the result is returned by reference and has to outlive the call.
    static const QString text = QStringLiteral("Test Push Notification");
    return text;
}

QString TestPushPayload::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TestPushPayload::toString")),
                            PushPayload::toString());
    builder.add(QStringLiteral("m_title"), m_title);
    builder.add(QStringLiteral("m_body"), m_body);
    return builder.toString();
}

QJsonObject TestPushPayload::toJson() const
{
    QJsonObject object = PushPayload::toJson();
    object.insert(QLatin1String("title"), m_title);
    object.insert(QLatin1String("body"), m_body);
    return object;
}
