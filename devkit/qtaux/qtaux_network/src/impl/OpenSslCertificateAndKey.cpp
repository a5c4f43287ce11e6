#include "OpenSslCertificateAndKey.h"

#include <QSslCertificate>
#include <QSslKey>

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <climits>
#include <cstring>
#include <memory>

namespace qtaux_network_impl {

namespace {

struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
using BioPtr = std::unique_ptr<BIO, BioFree>;

BioPtr memoryBio(const QByteArray &bytes)
{
    if (bytes.size() > INT_MAX)
        return nullptr;
    return BioPtr(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

QByteArray bioContents(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size > 0 ? qsizetype(size) : 0);
}

// Hands the password over as it is. Without a callback OpenSSL would ask on
// the terminal for the passphrase of an encrypted key given no password.
int passwordCallback(char *buffer, int size, int, void *userData)
{
    const auto *password = static_cast<const QByteArray *>(userData);
    if (password->isEmpty() || password->size() > size)
        return -1;
    std::memcpy(buffer, password->constData(), size_t(password->size()));
    return int(password->size());
}

QSsl::KeyAlgorithm qtKeyAlgorithm(const EVP_PKEY *key)
{
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
        return QSsl::Rsa;
    case EVP_PKEY_DSA:
        return QSsl::Dsa;
    case EVP_PKEY_EC:
        return QSsl::Ec;
    case EVP_PKEY_DH:
        return QSsl::Dh;
    default:
        return QSsl::Opaque;
    }
}

} // namespace

OpenSslCertificateAndKey::~OpenSslCertificateAndKey()
{
    X509_free(m_certificate);
    EVP_PKEY_free(m_key);
}

bool OpenSslCertificateAndKey::readFromPem(const QByteArray &certificatePem, const QByteArray &privateKeyPem,
                                           const QByteArray &password)
{
    const BioPtr certificateBio = memoryBio(certificatePem);
    if (!certificateBio)
        return false;
    m_certificate = PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr);
    if (!m_certificate)
        return false;

    const BioPtr keyBio = memoryBio(privateKeyPem);
    if (!keyBio)
        return false;
    m_key = PEM_read_bio_PrivateKey(keyBio.get(), nullptr, passwordCallback, const_cast<QByteArray *>(&password));
    // A key of another certificate would load, and then fail every
    // handshake; the mismatch goes on OpenSSL's error queue.
    return m_key != nullptr && X509_check_private_key(m_certificate, m_key) == 1 && canServeTls();
}

bool OpenSslCertificateAndKey::canServeTls() const
{
    switch (EVP_PKEY_get_base_id(m_key)) {
    case EVP_PKEY_RSA:
        break;
    case EVP_PKEY_EC: {
        // The curves that TLS 1.3 signs with; on another one no client's
        // handshake finds a signature.
        char curve[80] = {};
        size_t length = 0;
        const int nid = EVP_PKEY_get_utf8_string_param(m_key, OSSL_PKEY_PARAM_GROUP_NAME, curve, sizeof curve,
                                                       &length) == 1
                            ? OBJ_txt2nid(curve)
                            : NID_undef;
        if (nid != NID_X9_62_prime256v1 && nid != NID_secp384r1 && nid != NID_secp521r1) {
            ERR_raise_data(ERR_LIB_SSL, SSL_R_UNSUPPORTED_ELLIPTIC_CURVE,
                           "the key's curve is %s; P-256, P-384 and P-521 serve TLS", curve[0] ? curve : "unnamed");
            return false;
        }
        break;
    }
    default: {
        // Qt holds no key of these (Ed25519, RSA-PSS), and no suite that
        // the listener offers signs with DSA.
        const char *name = EVP_PKEY_get0_type_name(m_key);
        ERR_raise_data(ERR_LIB_SSL, SSL_R_NO_SUITABLE_SIGNATURE_ALGORITHM,
                       "the key's algorithm is %s; RSA and EC keys serve TLS", name ? name : "unnamed");
        return false;
    }
    }
    // The security level refuses short keys and weak signatures here, as
    // every handshake would, which then stalled unanswered.
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    const bool taken = context && SSL_CTX_use_certificate(context, m_certificate) == 1
                       && SSL_CTX_use_PrivateKey(context, m_key) == 1;
    SSL_CTX_free(context);
    return taken;
}

bool OpenSslCertificateAndKey::generateSelfSigned(QSsl::KeyAlgorithm algorithm)
{
    if (m_certificate || m_key)
        return false;
    if (algorithm == QSsl::Rsa)
        m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(4096));
    else if (algorithm == QSsl::Ec)
        m_key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "secp384r1");
    if (!m_key)
        return false;

    X509 *certificate = X509_new();
    if (!certificate)
        return false;
    // The subject stays empty; the issuer is that same empty name.
    const bool built = ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) == 1
        && X509_gmtime_adj(X509_getm_notBefore(certificate), 0)
        && X509_gmtime_adj(X509_getm_notAfter(certificate), ValiditySeconds)
        && X509_set_pubkey(certificate, m_key) == 1
        && X509_set_issuer_name(certificate, X509_get_subject_name(certificate)) == 1
        && X509_sign(certificate, m_key, EVP_sha384()) > 0;
    if (!built) {
        X509_free(certificate);
        return false;
    }
    m_certificate = certificate;
    return true;
}

void OpenSslCertificateAndKey::toQt(QSslCertificate *certificate, QSslKey *key) const
{
    if (!m_certificate || !m_key)
        return;
    const BioPtr certificateBio(BIO_new(BIO_s_mem()));
    const BioPtr keyBio(BIO_new(BIO_s_mem()));
    if (!certificateBio || !keyBio)
        return;
    if (PEM_write_bio_X509(certificateBio.get(), m_certificate) == 1)
        *certificate = QSslCertificate(bioContents(certificateBio.get()), QSsl::Pem);
    if (PEM_write_bio_PrivateKey(keyBio.get(), m_key, nullptr, nullptr, 0, nullptr, nullptr) == 1)
        *key = QSslKey(bioContents(keyBio.get()), qtKeyAlgorithm(m_key), QSsl::Pem, QSsl::PrivateKey, QByteArray());
}

} // namespace qtaux_network_impl
