/*
 * Extends Qt's default TLS configuration with CA certificates from compiled-in resources and from
 * bundle files. loadExtraCaCertificates() collects the present certificates and both extra
 * sources, drops repeats and installs the result. Both sources end in
 * createCaCertificatesFromData(), and a source that yields nothing is logged and adds an empty
 * list, so the others still take effect.
 */
#include "CaCertificateLoader.h"

#include "FileUtil.h"
#include "OpenSslSupport.h"
#include "Resources.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>
#include <QSslConfiguration>

using qtaux_network_impl::Resources;

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerNetworkResources()
{
    Q_INIT_RESOURCE(qtaux_network_resources);
}

namespace {

struct CaCertificateResourceData
{
    QByteArray rootStore;
    QByteArray serverChainA;
    QByteArray serverChainB;

    CaCertificateResourceData()
    {
        // Resources linked in from a static library are not registered by themselves, so this has
        // to come before the first load.
        registerNetworkResources();
        Resources::load(Resources::RootStoreCertificates, &rootStore);
        Resources::load(Resources::ServerChainA, &serverChainA);
        Resources::load(Resources::ServerChainB, &serverChainB);
    }
};

const CaCertificateResourceData &caCertificateResourceData()
{
    // Loaded on the first call and kept until the program ends; C++ lets one thread initialize it
    // while others wait.
    static const CaCertificateResourceData data;
    return data;
}

QList<QSslCertificate> removeDuplicateCertificates(const QList<QSslCertificate> &certificates)
{
    QList<QSslCertificate> kept;
    QSet<QSslCertificate> seen;
    for (const QSslCertificate &certificate : certificates) {
        // The first occurrence stays, so the order is kept: A, B, A gives A, B with one dropped.
        if (seen.contains(certificate))
            continue;
        seen.insert(certificate);
        kept.append(certificate);
    }
    const qsizetype dropped = certificates.size() - kept.size();
    if (dropped > 0)
        qDebug() << dropped << "duplicated ca-certificates ignored.";
    return kept;
}

} // namespace

void CaCertificateLoader::loadExtraCaCertificates()
{
    qtaux_network_impl::loadDefaultOpenSslProvider();
    // This is a copy, and changes to it count only once setDefaultConfiguration() installs it.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> certificates = configuration.caCertificates();
    certificates += createCaCertificatesFromAppResources();
    certificates += createCaCertificatesFromBundleFiles();
    // Replaces the whole list, which is why the certificates already configured were gathered
    // first.
    configuration.setCaCertificates(removeDuplicateCertificates(certificates));
    QSslConfiguration::setDefaultConfiguration(configuration);
    qDebug() << QSslConfiguration::defaultConfiguration().caCertificates().size()
             << "ca-certificates are currently in the default SSL configuration.";
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromAppResources()
{
    const CaCertificateResourceData &data = caCertificateResourceData();
    const QList<QSslCertificate> certificates =
        createCaCertificatesFromData(data.rootStore + data.serverChainA + data.serverChainB);
    if (certificates.isEmpty())
        qCritical() << "No ca-certificates created from app resources. SSL connections may not work properly.";
    else
        qDebug() << certificates.size() << "created from app resources.";
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromBundleFile(const QString &path)
{
    QByteArray bytes;
    // An unreadable file gives an empty list, so the caller's sum simply goes on with the next
    // path.
    if (!FileUtil::readAll(path, &bytes)) {
        qWarning() << "Cannot read file:" << path;
        return {};
    }
    const QList<QSslCertificate> certificates = createCaCertificatesFromData(bytes);
    if (certificates.isEmpty())
        qCritical() << "No ca-certificates created from bundle file:" << path;
    else
        qDebug() << certificates.size() << "ca-certificates created from bundle bundle file:" << path;
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromBundleFiles()
{
    // With no paths in the list the loop does not run and the result is empty.
    static const QStringList candidatePaths;
    QList<QSslCertificate> certificates;
    for (const QString &path : candidatePaths) {
        if (QFileInfo::exists(path))
            certificates += createCaCertificatesFromBundleFile(path);
    }
    return certificates;
}

QList<QSslCertificate> CaCertificateLoader::createCaCertificatesFromData(const QByteArray &data)
{
    // Both parsers see the same bytes, so callers need not know the format; the one that finds
    // nothing adds an empty list.
    return QSslCertificate::fromData(data, QSsl::Pem) + QSslCertificate::fromData(data, QSsl::Der);
}
