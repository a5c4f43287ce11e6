#pragma once

#include <QByteArray>
#include <QString>

namespace qtaux_network_impl {

// The files compiled into the program under :/qtaux_network_impl/.
class Resources
{
public:
    static inline const QString RootStoreCertificates = QStringLiteral("root_store_certs.pem");
    static inline const QString ServerChainA = QStringLiteral("server_chain_a.pem");
    static inline const QString ServerChainB = QStringLiteral("server_chain_b.pem");

    // Logs a file that cannot be read and leaves data as it was.
    static void load(const QString &name, QByteArray *data);
};

} // namespace qtaux_network_impl
