#pragma once

#include <QByteArray>
#include <QSsl>

class QSslCertificate;
class QSslKey;
typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace qtaux_network_impl {

// An OpenSSL certificate and private key, owned and freed together.
class OpenSslCertificateAndKey
{
public:
    static constexpr long ValiditySeconds = 3L * 365 * 24 * 60 * 60;

    OpenSslCertificateAndKey() = default;
    ~OpenSslCertificateAndKey();
    OpenSslCertificateAndKey(const OpenSslCertificateAndKey &) = delete;
    OpenSslCertificateAndKey &operator=(const OpenSslCertificateAndKey &) = delete;

    // An empty password decrypts nothing; it never leads to a passphrase
    // prompt. A pair that a TLS server of ours cannot present is refused,
    // the reason on OpenSSL's error queue.
    bool readFromPem(const QByteArray &certificatePem, const QByteArray &privateKeyPem, const QByteArray &password);
    // Rsa (4096 bits) or Ec (secp384r1); only on an empty pair.
    bool generateSelfSigned(QSsl::KeyAlgorithm algorithm);
    // Does nothing unless both objects exist; the key comes out unencrypted.
    void toQt(QSslCertificate *certificate, QSslKey *key) const;

private:
    // A key Qt cannot hold or no handshake signs with, or a key or
    // signature below the library's security level, loads all the same and
    // then fails every handshake.
    bool canServeTls() const;

    X509 *m_certificate = nullptr;
    EVP_PKEY *m_key = nullptr;
};

} // namespace qtaux_network_impl
