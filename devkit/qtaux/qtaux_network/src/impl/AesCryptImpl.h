#pragma once

#include <QByteArray>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace qtaux_network_impl {

// AES-256-CTR over one reusable OpenSSL cipher context. Not for use from two
// threads at once.
class AesCryptImpl
{
public:
    AesCryptImpl();
    ~AesCryptImpl();
    AesCryptImpl(const AesCryptImpl &) = delete;
    AesCryptImpl &operator=(const AesCryptImpl &) = delete;

    QByteArray encrypt(const QByteArray &data, const QByteArray &key);
    QByteArray encrypt(const QByteArray &data, const QByteArray &key, const QByteArray &iv);
    QByteArray decrypt(const QByteArray &data, const QByteArray &key);
    static QByteArray generateKey();
    bool setPaddingEnabled(bool enabled);

    static constexpr int KeyLength = 32;
    static constexpr int IvLength = 16;

private:
    // A null givenIv: a random one when encrypting, the data's own when
    // decrypting.
    void cipherData(const QByteArray &data, const QByteArray &key, const QByteArray *givenIv, QByteArray *result,
                    int encrypt);
    static void printError(const char *what);

    EVP_CIPHER_CTX *m_ctx = nullptr;
};

} // namespace qtaux_network_impl
