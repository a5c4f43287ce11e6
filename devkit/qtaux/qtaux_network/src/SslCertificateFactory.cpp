/*
 * Turns PEM input, or freshly generated material, into an SslCertificate. createFromFile() reads
 * both files and continues in createFromPem(); that function and createSelfSigned() let an
 * OpenSslCertificateAndKey do the work and pass it with its outcome to finish(). File problems are
 * reported through fail(), OpenSSL problems from the error queue of the calling thread, so the
 * queue is emptied before each attempt.
 */
#include "SslCertificateFactory.h"

#include "FileUtil.h"
#include "OpenSslCertificateAndKey.h"
#include "OpenSslSupport.h"

#include <QDebug>
#include <QFileInfo>

#include <openssl/err.h>

using qtaux_network_impl::OpenSslCertificateAndKey;
using qtaux_network_impl::openSslErrorLines;

namespace {

// Returns the null value so that a caller can report and leave in one statement; the message is
// logged even without a list.
SslCertificate fail(const QString &message, QList<QString> *errors)
{
    qCritical() << message;
    if (errors)
        errors->append(message);
    return SslCertificate();
}

SslCertificate finish(const OpenSslCertificateAndKey &pair, bool made, QList<QString> *errors)
{
    if (!made) {
        // Without a list the queue is still emptied: errors left on it could be taken for those of
        // a later OpenSSL call on this thread.
        if (errors)
            errors->append(openSslErrorLines());
        else
            ERR_clear_error();
        return SslCertificate();
    }
    QSslCertificate certificate;
    QSslKey key;
    pair.toQt(&certificate, &key);
    return SslCertificate(certificate, key);
}

} // namespace

SslCertificate SslCertificateFactory::createFromFile(const QString &certificatePath, const QString &privateKeyPath,
                                                     const QByteArray &privateKeyPassword, QList<QString> *errors)
{
    if (errors)
        errors->clear();
    // Existence is checked apart from reading, so a wrong path and an unreadable file give
    // different messages.
    if (!QFileInfo::exists(certificatePath))
        return fail("SSL Certificate is not found by path: " + certificatePath, errors);
    if (!QFileInfo::exists(privateKeyPath))
        return fail("SSL Private Key is not found by path: " + privateKeyPath, errors);
    QByteArray certificatePem;
    if (!FileUtil::readAll(certificatePath, &certificatePem))
        return fail("SSL Certificate file read error, path: " + certificatePath, errors);
    QByteArray privateKeyPem;
    if (!FileUtil::readAll(privateKeyPath, &privateKeyPem))
        return fail("SSL Private Key file read error, path: " + privateKeyPath, errors);
    return createFromPem(certificatePem, privateKeyPem, privateKeyPassword, errors);
}

SslCertificate SslCertificateFactory::createFromPem(const QByteArray &certificatePem, const QByteArray &privateKeyPem,
                                                    const QByteArray &privateKeyPassword, QList<QString> *errors)
{
    // Needed for direct callers; coming from createFromFile() the list is still empty.
    if (errors)
        errors->clear();
    // Only this call's errors belong in the list.
    ERR_clear_error();
    OpenSslCertificateAndKey pair;
    const bool read = pair.readFromPem(certificatePem, privateKeyPem, privateKeyPassword);
    return finish(pair, read, errors);
}

SslCertificate SslCertificateFactory::createSelfSigned(QList<QString> *errors)
{
    if (errors)
        errors->clear();
    ERR_clear_error();
    OpenSslCertificateAndKey pair;
    const bool generated = pair.generateSelfSigned(QSsl::Rsa);
    return finish(pair, generated, errors);
}
