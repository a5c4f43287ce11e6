#include "OpenSslSupport.h"

#include <QDebug>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/provider.h>

namespace qtaux_network_impl {

void loadDefaultOpenSslProvider()
{
    // Holds the provider for the life of the process; the release at exit
    // runs before OpenSSL's own clean-up, which was registered earlier.
    struct LoadedProvider
    {
        OSSL_PROVIDER *provider = nullptr;
        LoadedProvider()
            : provider(OSSL_PROVIDER_load(nullptr, "default"))
        {
            if (!provider)
                qCritical() << "Failed to load the OpenSSL provider \"default\":" << openSslErrorLines();
        }
        ~LoadedProvider()
        {
            if (provider)
                OSSL_PROVIDER_unload(provider);
        }
        Q_DISABLE_COPY_MOVE(LoadedProvider)
    };
    static const LoadedProvider loaded;
    Q_UNUSED(loaded)
}

QList<QString> openSslErrorLines()
{
    BIO *bio = BIO_new(BIO_s_mem());
    if (!bio) {
        ERR_clear_error();
        return {};
    }
    ERR_print_errors(bio);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QString text = QString::fromUtf8(data, size > 0 ? qsizetype(size) : 0);
    BIO_free(bio);
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace qtaux_network_impl
