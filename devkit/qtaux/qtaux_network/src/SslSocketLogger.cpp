/*
 * Writes three kinds of QSslSocket signals to the debug log. As a child of the socket the logger
 * moves to another thread with it and is deleted with it, so its creator need not keep a pointer.
 * Logging leaves the course of the handshake to Qt.
 */
#include "SslSocketLogger.h"

#include <QDebug>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>

SslSocketLogger::SslSocketLogger(QSslSocket *socket)
    : QObject(socket)
{
    connect(socket, &QSslSocket::peerVerifyError, this, &SslSocketLogger::onPeerVerifyError);
    connect(socket, &QSslSocket::sslErrors, this, &SslSocketLogger::onSslErrors);
    connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, this,
            &SslSocketLogger::onPreSharedKeyAuthenticationRequired);
}

void SslSocketLogger::onPeerVerifyError(const QSslError &error)
{
    qDebug() << error;
}

void SslSocketLogger::onPreSharedKeyAuthenticationRequired(QSslPreSharedKeyAuthenticator *)
{
    qDebug() << "SslSocketLogger::onPreSharedKeyAuthenticationRequired";
}

void SslSocketLogger::onSslErrors(const QList<QSslError> &errors)
{
    for (const QSslError &error : errors)
        qDebug() << error;
}
