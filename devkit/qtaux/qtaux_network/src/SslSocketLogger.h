#pragma once

#include <QObject>
#include <QSslError>

class QSslPreSharedKeyAuthenticator;
class QSslSocket;

// Logs the TLS events of one socket; a child of the socket. It never ignores
// or changes an error.
class SslSocketLogger : public QObject
{
public:
    explicit SslSocketLogger(QSslSocket *socket);

    void onPeerVerifyError(const QSslError &error);
    void onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *authenticator);
    void onSslErrors(const QList<QSslError> &errors);
};
