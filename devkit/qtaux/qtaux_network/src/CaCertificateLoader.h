#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

// Adds the CA certificates compiled into the program to the process-wide
// default TLS configuration. Run once on the main thread before any TLS
// connection is made.
class CaCertificateLoader
{
public:
    static void loadExtraCaCertificates();

    static QList<QSslCertificate> createCaCertificatesFromAppResources();
    static QList<QSslCertificate> createCaCertificatesFromBundleFile(const QString &path);
    // Bundles from the file system; none are configured.
    static QList<QSslCertificate> createCaCertificatesFromBundleFiles();
    // Every PEM certificate of the data, then every DER certificate.
    static QList<QSslCertificate> createCaCertificatesFromData(const QByteArray &data);
};
