/*
 * Settles on a certificate in a fixed order: a non-null one handed to the constructor ends the
 * matter, otherwise the stored options are read, and a self-signed pair fills in whenever those
 * yield nothing usable. The constructor makes this choice once and then repeats it through a
 * watcher on ServerSslOptions. A result replaces m_current only when it is non-null and different,
 * and changed() follows the assignment, so a listener that calls sslCertificate() already gets the
 * new one.
 */
#include "SslCertificateManager.h"

#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "ServerPropertyWatcher.h"
#include "SslCertificateFactory.h"

#include <QDebug>

SslCertificateManager::SslCertificateManager(const SslCertificate &fromCommandLine, Engine *engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_current(fromCommandLine)
{
    // No watcher is created on this path, so later edits of the options do not trigger a refresh.
    if (!fromCommandLine.isNull())
        return;
    // Before the server listens to changed: this choice replaces no listener.
    refreshSslCertificate();
    auto *watcher = new ServerPropertyWatcher(ServerPropertyType::ServerSslOptions, m_engine, this);
    connect(watcher, &ServerPropertyWatcher::serverPropertyChanged, this, &SslCertificateManager::refreshSslCertificate);
}

void SslCertificateManager::refreshSslCertificate()
{
    const ServerSslOptions options = m_engine->serverPropertyEngine()->serverSslOptions();
    SslCertificate certificate;
    if (options.isUseCaCertificateForSsl()) {
        certificate = SslCertificateFactory::createFromPem(options.caCertificateInPem().toUtf8(),
                                                           options.caCertificatePrivateKey().toUtf8(),
                                                           options.privateKeyPassword().toUtf8());
        if (certificate.isNull())
            qCritical() << "Cannot create SSL certificate from ServerSslOptions";
        else
            qInfo() << "SSL certificate loaded successfully from ServerSslOptions";
    }
    // Reached both when the options ask for no CA certificate and when theirs failed to load. In
    // the second case a running server moves from its earlier CA certificate to the self-signed
    // one.
    if (certificate.isNull())
        certificate = getOrCreateSelfSignedSslCertificate();
    // An option edit that leads to the same certificate must not make listeners act on a change.
    if (certificate.isNull() || certificate == m_current)
        return;
    m_current = certificate;
    emit changed();
}

SslCertificate SslCertificateManager::getOrCreateSelfSignedSslCertificate()
{
    const SelfSignedSslCertificateOptions options =
        m_engine->serverPropertyEngine()->selfSignedSslCertificateOptions();
    if (options.isNull())
        return recreateSelfSignedSslCertificate();
    qDebug() << "Reading the saved self-signed SSL certificate from local storage...";
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(options.caCertificateInPem(), QSsl::Pem);
    // No passphrase is passed, which matches the plain toPem() output that
    // recreateSelfSignedSslCertificate() stores.
    const QSslKey key(options.privateKeyInPem(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey);
    if (!certificates.isEmpty() && !key.isNull()) {
        qInfo() << "The saved self-signed SSL certificate successfully read from local storage.";
        // Only the first certificate of the stored PEM is used; further ones are ignored.
        return SslCertificate(certificates.first(), key);
    }
    qCritical() << "Invalid self-signed SSL certificate from local storage. Creating new one.";
    return recreateSelfSignedSslCertificate();
}

SslCertificate SslCertificateManager::recreateSelfSignedSslCertificate()
{
    qDebug() << "Creating a new self-signed SSL certificate...";
    QList<QString> errors;
    const SslCertificate certificate = SslCertificateFactory::createSelfSigned(&errors);
    if (certificate.isNull()) {
        // At start-up the caller ends the program; later the current
        // certificate stays in use.
        qCritical() << "Cannot create self-signed SSL certificate. Errors:" << errors.join(QStringLiteral("; "));
        return certificate;
    }
    // Replaces whatever was stored, so the next getOrCreateSelfSignedSslCertificate() reads this
    // pair back instead of making another.
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions(
        certificate.certificate().toPem(), certificate.privateKey().toPem()));
    qDebug() << "A new self-signed SSL certificate created successfully.";
    return certificate;
}
