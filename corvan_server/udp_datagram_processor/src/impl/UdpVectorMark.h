#pragma once

#include <QByteArray>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace udp_datagram_processor_impl {

// Draws the initialisation vectors of the server's own datagrams so that it
// knows them again. A session's key seals both directions, so a datagram
// the server sent, put behind the session's hash and sent back from
// anywhere, would prove the session. A vector is 8 random bytes and 8 bytes
// of their block cipher under a secret of this object; without the secret
// nobody can tell such a vector from a random one or make one.
class UdpVectorMark
{
public:
    static constexpr int VectorSize = 16;

    UdpVectorMark();
    ~UdpVectorMark();
    UdpVectorMark(const UdpVectorMark &) = delete;
    UdpVectorMark &operator=(const UdpVectorMark &) = delete;

    // Empty on a failure of the random source or the cipher, which is logged.
    QByteArray draw();
    bool isDrawn(const QByteArray &vector);

private:
    // The 8 bytes that follow the 8 random ones; false on a cipher failure.
    bool markOf(const unsigned char *random, unsigned char *mark);

    EVP_CIPHER_CTX *m_ctx = nullptr;
    bool m_isReady = false;
};

} // namespace udp_datagram_processor_impl
