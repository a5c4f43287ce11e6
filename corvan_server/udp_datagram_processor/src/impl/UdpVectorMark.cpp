/*
 * Seals 8 random bytes, filled up with zeros to one AES block, under a key made at construction,
 * and takes the first 8 bytes of the result as a mark. Drawing puts the random half and its mark
 * into one vector; checking seals the first half again and compares, so no list of drawn vectors
 * is kept. If construction failed, drawing yields an empty vector and checking yields false.
 */
#include "UdpVectorMark.h"

#include <QDebug>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int UdpVectorMarkHalf = 8;
constexpr int UdpVectorMarkSecretSize = 16;

} // namespace

namespace udp_datagram_processor_impl {

UdpVectorMark::UdpVectorMark()
    : m_ctx(EVP_CIPHER_CTX_new())
{
    unsigned char secret[UdpVectorMarkSecretSize];
    m_isReady = m_ctx && RAND_bytes(secret, sizeof(secret)) == 1
                && EVP_EncryptInit_ex(m_ctx, EVP_aes_128_ecb(), nullptr, secret, nullptr) == 1
                && EVP_CIPHER_CTX_set_padding(m_ctx, 0) == 1;
    std::fill_n(secret, sizeof(secret), 0);
    if (!m_isReady)
        qCritical() << "Cannot set up the UDP vector mark";
}

UdpVectorMark::~UdpVectorMark()
{
    EVP_CIPHER_CTX_free(m_ctx);
}

bool UdpVectorMark::markOf(const unsigned char *random, unsigned char *mark)
{
    unsigned char block[16]{};
    std::memcpy(block, random, UdpVectorMarkHalf);
    // EVP_EncryptUpdate may write up to one block more than its input, so 16 bytes in need room
    // for 32. With padding off and no chaining in ECB, one full block comes out at once.
    unsigned char sealed[32];
    int written = 0;
    if (!m_isReady || EVP_EncryptUpdate(m_ctx, sealed, &written, block, sizeof(block)) != 1
        || written != int(sizeof(block)))
        return false;
    std::memcpy(mark, sealed, UdpVectorMarkHalf);
    return true;
}

QByteArray UdpVectorMark::draw()
{
    QByteArray vector(VectorSize, Qt::Uninitialized);
    auto *bytes = reinterpret_cast<unsigned char *>(vector.data());
    if (RAND_bytes(bytes, UdpVectorMarkHalf) != 1 || !markOf(bytes, bytes + UdpVectorMarkHalf)) {
        qCritical() << "Cannot draw a UDP vector";
        return {};
    }
    return vector;
}

bool UdpVectorMark::isDrawn(const QByteArray &vector)
{
    if (vector.size() < VectorSize)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(vector.constData());
    unsigned char mark[UdpVectorMarkHalf];
    return markOf(bytes, mark) && std::memcmp(mark, bytes + UdpVectorMarkHalf, UdpVectorMarkHalf) == 0;
}

} // namespace udp_datagram_processor_impl
