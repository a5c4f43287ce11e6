/*
 * Merges the requested TLS options with the stored key and password, checks the result if the
 * administrators' certificate is to be used, and stores it. Each failed check returns before the
 * setter is called, so the stored options stay as they were.
 */
#include "SetServerSslOptionsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "SslCertificateFactory.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *SetServerSslOptionsRequestHandler::handle()
{
    const auto answer = [this](const ResponseError &error) {
        return new SetServerSslOptionsResponse(m_request.requestId(), error);
    };
    if (server()->settings().isCloudModeEnabled())
        return answer(ResponseError(QStringLiteral("Setting SSL options on a cloud server doesn't make sense")));
    ServerPropertyEngine *properties = server()->engine()->serverPropertyEngine();
    const ServerSslOptions stored = properties->serverSslOptions();
    const ServerSslOptions &requested = m_request.serverSslOptions();
    const QString privateKey = requested.caCertificatePrivateKey().isEmpty() ? stored.caCertificatePrivateKey()
                                                                              : requested.caCertificatePrivateKey();
    // The password goes by its flag instead of by being empty: with the flag set, an empty text
    // clears the stored password.
    const QString password =
        m_request.changePrivateKeyPassword() ? requested.privateKeyPassword() : stored.privateKeyPassword();
    // With the option off nothing is checked, and the certificate text is stored as sent, even
    // when empty.
    if (requested.isUseCaCertificateForSsl()) {
        if (requested.caCertificateInPem().isEmpty())
            return answer(ResponseError(QStringLiteral("SSL Certificate is empty")));
        if (privateKey.isEmpty())
            return answer(ResponseError(QStringLiteral("SSL Private Key is empty")));
        // The merged key and password are tried, so a new certificate sent with an empty key is
        // checked against the stored key.
        QList<QString> errors;
        const SslCertificate certificate = SslCertificateFactory::createFromPem(
            requested.caCertificateInPem().toUtf8(), privateKey.toUtf8(), password.toUtf8(), &errors);
        if (certificate.isNull())
            return answer(ResponseError(errors.join(QStringLiteral("; "))));
    }
    properties->setServerSslOptions(
        ServerSslOptions(requested.isUseCaCertificateForSsl(), requested.caCertificateInPem(), privateKey, password));
    return answer(ResponseError());
}

} // namespace network_message_processor_impl
