/*
 * Encrypts and decrypts byte arrays with AES-256 in counter mode, the IV travelling in front of
 * the ciphertext. The public calls differ just in the direction and the source of the IV;
 * cipherData() checks the sizes, sets key and IV on the shared context and runs the data through
 * it. Failures are logged and come back as an empty array. The constructor must have obtained the
 * context first, and without one cipherData() and setPaddingEnabled() refuse to work.
 */
#include "AesCryptImpl.h"

#include "OpenSslSupport.h"

#include <QDebug>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

namespace qtaux_network_impl {

AesCryptImpl::AesCryptImpl()
{
    // Comes first because the cipher set-up below looks for its implementation among the loaded
    // providers.
    loadDefaultOpenSslProvider();
    m_ctx = EVP_CIPHER_CTX_new();
    if (!m_ctx) {
        printError("Failed to create cipher context.");
        return;
    }
    // Fixes the cipher alone; key, IV and direction follow with each cipherData() call.
    if (!EVP_CipherInit_ex(m_ctx, EVP_aes_256_ctr(), nullptr, nullptr, nullptr, 0))
        printError("Failed to init cipher context.");
}

AesCryptImpl::~AesCryptImpl()
{
    EVP_CIPHER_CTX_free(m_ctx);
}

QByteArray AesCryptImpl::encrypt(const QByteArray &data, const QByteArray &key)
{
    QByteArray result;
    cipherData(data, key, nullptr, &result, 1);
    return result;
}

QByteArray AesCryptImpl::encrypt(const QByteArray &data, const QByteArray &key, const QByteArray &iv)
{
    // The caller must not use an IV twice with the same key, as counter mode would then repeat its
    // keystream.
    QByteArray result;
    cipherData(data, key, &iv, &result, 1);
    return result;
}

QByteArray AesCryptImpl::decrypt(const QByteArray &data, const QByteArray &key)
{
    QByteArray result;
    cipherData(data, key, nullptr, &result, 0);
    return result;
}

QByteArray AesCryptImpl::generateKey()
{
    QByteArray key(KeyLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeyLength) != 1) {
        printError("Failed to generate crypt key.");
        // cipherData() refuses this empty key by its length.
        return {};
    }
    return key;
}

bool AesCryptImpl::setPaddingEnabled(bool enabled)
{
    if (!m_ctx) {
        qCritical() << "m_ctx == nullptr";
        return false;
    }
    if (!EVP_CIPHER_CTX_set_padding(m_ctx, enabled ? 1 : 0)) {
        printError("Failed to set padding mode.");
        return false;
    }
    return true;
}

void AesCryptImpl::cipherData(const QByteArray &data, const QByteArray &key, const QByteArray *givenIv,
                              QByteArray *result, int encrypt)
{
    if (!m_ctx) {
        qCritical() << "m_ctx == nullptr";
        return;
    }
    if (key.size() != KeyLength) {
        qCritical() << "Invalid crypt key size.";
        return;
    }
    if (data.isEmpty() || (!encrypt && data.size() < IvLength)) {
        qCritical() << "Insufficient input data";
        return;
    }
    if (givenIv && givenIv->size() != IvLength) {
        qCritical() << "Invalid IV size.";
        return;
    }

    // Encrypting 10 bytes puts the IV at 0 to 15 and the ciphertext at 16 to 25, and the buffer is
    // cut to 26. Decrypting those 26 writes 10 bytes from offset 0.
    QByteArray buffer(data.size() + IvLength + 32, '\0');
    auto *bufferBytes = reinterpret_cast<unsigned char *>(buffer.data());
    const unsigned char *iv = nullptr;
    const auto *input = reinterpret_cast<const unsigned char *>(data.constData());
    qsizetype inputLength = data.size();
    unsigned char *output = bufferBytes;
    if (encrypt && givenIv) {
        std::copy_n(reinterpret_cast<const unsigned char *>(givenIv->constData()), IvLength, bufferBytes);
        iv = bufferBytes;
        output = bufferBytes + IvLength;
    } else if (encrypt) {
        if (RAND_bytes(bufferBytes, IvLength) != 1) {
            printError("Failed to generate IV");
            return;
        }
        iv = bufferBytes;
        output = bufferBytes + IvLength;
    } else {
        iv = input;
        input += IvLength;
        inputLength -= IvLength;
    }

    // The null cipher keeps the one chosen in the constructor. Setting key and IV restarts the
    // counter, so nothing of an earlier call carries over.
    if (!EVP_CipherInit_ex(m_ctx, nullptr, nullptr, reinterpret_cast<const unsigned char *>(key.constData()), iv,
                           encrypt)) {
        printError("Failed to init context with key and IV.");
        return;
    }
    // OpenSSL takes int lengths; larger inputs go through in pieces.
    constexpr qsizetype MaxChunk = 1 << 30;
    qsizetype processed = 0;
    while (inputLength > 0) {
        const int chunk = int(std::min(inputLength, MaxChunk));
        int written = 0;
        if (!EVP_CipherUpdate(m_ctx, output + processed, &written, input, chunk)) {
            printError("Failed to process data.");
            return;
        }
        processed += written;
        input += chunk;
        inputLength -= chunk;
    }
    int finalLength = 0;
    // Adds no bytes in counter mode, so finalLength stays 0.
    if (!EVP_CipherFinal_ex(m_ctx, output + processed, &finalLength)) {
        printError("Failed to pad data.");
        return;
    }
    buffer.truncate((encrypt ? IvLength : 0) + processed + finalLength);
    *result = std::move(buffer);
}

void AesCryptImpl::printError(const char *what)
{
    // Peeking leaves the error in the queue. With an empty queue the code is 0 and has no reason
    // text, hence the fallback below.
    const unsigned long code = ERR_peek_last_error();
    const char *reason = ERR_reason_error_string(code);
    qCritical("%s: %s (0x%08lx)", what, reason ? reason : "", code);
}

} // namespace qtaux_network_impl
