#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// The key with which the payloads of the sending session's push
// notifications are encrypted. Any length is accepted here.
class SetPushNotificationEncryptionKeyRequest : public Request
{
public:
    SetPushNotificationEncryptionKeyRequest() : Request(NetworkMessageType::SetPushNotificationEncryptionKeyRequest) {}
    SetPushNotificationEncryptionKeyRequest(qint32 requestId, const QByteArray &encryptionKey);

    static SetPushNotificationEncryptionKeyRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    // The key shows only its length.
    QString toString() const override;

    const QByteArray &encryptionKey() const { return m_encryptionKey; }

private:
    QByteArray m_encryptionKey;
};

// Also the error reply to a refused SetPushNotificationEncryptionKeyRequest.
class SetPushNotificationEncryptionKeyResponse final
    : public ErrorOnlyResponse<SetPushNotificationEncryptionKeyResponse,
                               NetworkMessageType::SetPushNotificationEncryptionKeyResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
