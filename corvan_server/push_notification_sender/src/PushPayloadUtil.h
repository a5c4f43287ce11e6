#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Encryption of push content with a session's key.
class PushPayloadUtil
{
public:
    // Base64 of a fresh 16-byte IV followed by the AES-256-CTR ciphertext of
    // the object's compact JSON text; empty for a key that is not 32 bytes.
    static QString encrypt(const QJsonObject &object, const QByteArray &key);
};
