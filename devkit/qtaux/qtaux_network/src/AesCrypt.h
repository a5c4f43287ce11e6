#pragma once

#include <QByteArray>

#include <memory>

namespace qtaux_network_impl {
class AesCryptImpl;
}

// AES-256 in counter mode. A ciphertext is a fresh random 16-byte IV followed
// by the encrypted bytes (same length as the plaintext); there is no
// integrity check. Every failure is logged and gives an empty result.
class AesCrypt
{
public:
    static AesCrypt create();
    ~AesCrypt();
    AesCrypt(AesCrypt &&other) noexcept;
    AesCrypt &operator=(AesCrypt &&other) noexcept;
    AesCrypt(const AesCrypt &) = delete;
    AesCrypt &operator=(const AesCrypt &) = delete;

    QByteArray encrypt(const QByteArray &data, const QByteArray &key);
    // The same with the caller's 16-byte IV in place of a random one; the
    // caller must never use one twice under a key.
    QByteArray encrypt(const QByteArray &data, const QByteArray &key, const QByteArray &iv);
    QByteArray decrypt(const QByteArray &data, const QByteArray &key);
    // 32 bytes from a cryptographically secure source.
    static QByteArray generateKey();
    // Has no effect on the output of a stream mode; kept for callers that set it.
    bool setPaddingEnabled(bool enabled);

private:
    explicit AesCrypt(std::unique_ptr<qtaux_network_impl::AesCryptImpl> impl);

    std::unique_ptr<qtaux_network_impl::AesCryptImpl> m_impl;
};
