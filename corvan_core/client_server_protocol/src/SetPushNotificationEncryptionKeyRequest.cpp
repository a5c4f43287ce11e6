/*
 * Codes a request that carries an encryption key for push notifications, and keeps the key out of
 * the debug text and the error log. Only toArgs and the accessor give out the key bytes
 * themselves.
 */
#include "client_server_protocol/SetPushNotificationEncryptionKeyRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {
// Position of the key in the argument list, counted from 0: the request id is 0 and the key is 1.
// It must follow any change to the order in toArgs.
constexpr qint64 SetPushNotificationEncryptionKeyRequestKeyIndex = 1;
} // namespace

SetPushNotificationEncryptionKeyRequest::SetPushNotificationEncryptionKeyRequest(qint32 requestId,
                                                                                 const QByteArray &encryptionKey)
    : Request(NetworkMessageType::SetPushNotificationEncryptionKeyRequest, requestId)
    , m_encryptionKey(encryptionKey)
{
}

SetPushNotificationEncryptionKeyRequest SetPushNotificationEncryptionKeyRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto encryptionKey = in.read<QByteArray>();
    if (in.hasError()) {
        // A plain args.toString() could print the key, so the index of the key is passed for
        // masking.
        qCritical() << "Wrong args:" << maskedArgsText(args, {SetPushNotificationEncryptionKeyRequestKeyIndex});
        return SetPushNotificationEncryptionKeyRequest();
    }
    return SetPushNotificationEncryptionKeyRequest(requestId, encryptionKey);
}

ArgList SetPushNotificationEncryptionKeyRequest::toArgs() const
{
    return messageArgs(requestId(), m_encryptionKey);
}

QString SetPushNotificationEncryptionKeyRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // Prints the length in bytes: a key of 32 bytes shows as 32.
    builder.add(QStringLiteral("m_encryptionKey.size()"), QString::number(m_encryptionKey.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetPushNotificationEncryptionKeyRequest);
CORVAN_MESSAGE_CLASS(SetPushNotificationEncryptionKeyResponse);
