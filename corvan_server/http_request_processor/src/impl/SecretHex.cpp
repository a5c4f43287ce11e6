/*
 * Validates hex before QByteArray::fromHex converts it, because fromHex skips characters that are
 * not digits rather than failing, and renders a secret as its byte count.
 */
#include "SecretHex.h"

namespace http_request_processor_impl {

bool SecretHex::decode(const QByteArray &hex, QByteArray *out)
{
    if (hex.size() % 2 != 0)
        return false;
    for (const char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    *out = QByteArray::fromHex(hex);
    return true;
}

QString SecretHex::masked(const QByteArray &secret)
{
    return QStringLiteral("***(%1)").arg(secret.size());
}

} // namespace http_request_processor_impl
