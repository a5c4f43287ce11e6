/*
 * Converts the request for a test push notification to and from two 32-bit arguments, the request
 * id and the target as a number. The target is not checked on reading, so later code has to cope
 * with values outside the enum.
 */
#include "client_server_protocol/TestPushNotificationRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TestPushNotificationRequest::TestPushNotificationRequest(qint32 requestId, Target target)
    : Request(NetworkMessageType::TestPushNotificationRequest, requestId)
    , m_target(target)
{
}

TestPushNotificationRequest TestPushNotificationRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto target = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TestPushNotificationRequest();
    }
    // Target has qint32 as its fixed underlying type, so the cast keeps any number read: 7 stays
    // 7, prints as "Unknown" and is written again as 7.
    return TestPushNotificationRequest(requestId, Target(target));
}

ArgList TestPushNotificationRequest::toArgs() const
{
    // The cast makes the argument the plain qint32 that fromArgs reads.
    return messageArgs(requestId(), qint32(m_target));
}

// Labels of their own: the null flag always prints.
QString TestPushNotificationRequest::toString() const
{
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("isNull"), isNull());
    builder.add(QStringLiteral("requestId"), QString::number(requestId()));
    switch (m_target) {
    case SenderOnly:
        builder.addText(QStringLiteral("target"), "SenderOnly");
        break;
    case AllUsers:
        builder.addText(QStringLiteral("target"), "AllUsers");
        break;
    default:
        builder.addText(QStringLiteral("target"), "Unknown");
        break;
    }
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TestPushNotificationRequest);
CORVAN_MESSAGE_CLASS(TestPushNotificationResponse);
