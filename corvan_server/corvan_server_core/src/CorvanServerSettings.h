/*
 * Carries the start-up values as one copyable object: they are set together by the constructor and
 * then only read, as there are no setters. Nothing is checked or adjusted here, so an empty path
 * or a timeout of zero or below reaches the reader as it was given.
 */
#pragma once

#include "HostPort.h"
#include "SslCertificate.h"

#include <QString>

// What the command line tells the server object.
class CorvanServerSettings
{
public:
    CorvanServerSettings() = default;
    // The two timeouts are neighbours of the same type, so swapped arguments still compile: the
    // web API one comes first.
    CorvanServerSettings(const HostPort &listenHostPort, const SslCertificate &sslCertificate,
                         bool isCloudModeEnabled, const QString &attachmentsDirPath,
                         qint32 webApiSessionTimeoutInSec, qint32 mobileSessionTimeoutInSec)
        : m_listenHostPort(listenHostPort)
        , m_sslCertificate(sslCertificate)
        , m_isCloudModeEnabled(isCloudModeEnabled)
        , m_attachmentsDirPath(attachmentsDirPath)
        , m_webApiSessionTimeoutInSec(webApiSessionTimeoutInSec)
        , m_mobileSessionTimeoutInSec(mobileSessionTimeoutInSec)
    {
    }

    // The TCP listener's address; the UDP socket takes the same port.
    const HostPort &listenHostPort() const { return m_listenHostPort; }
    // Given on the command line; null when none was.
    const SslCertificate &sslCertificate() const { return m_sslCertificate; }
    bool isCloudModeEnabled() const { return m_isCloudModeEnabled; }
    const QString &attachmentsDirPath() const { return m_attachmentsDirPath; }
    qint32 webApiSessionTimeoutInSec() const { return m_webApiSessionTimeoutInSec; }
    qint32 mobileSessionTimeoutInSec() const { return m_mobileSessionTimeoutInSec; }

private:
    HostPort m_listenHostPort;
    SslCertificate m_sslCertificate;
    // The defaults from here on count only for a default-constructed object; the other constructor
    // overwrites them all.
    bool m_isCloudModeEnabled = false;
    QString m_attachmentsDirPath;
    qint32 m_webApiSessionTimeoutInSec = 0;
    qint32 m_mobileSessionTimeoutInSec = 0;
};
