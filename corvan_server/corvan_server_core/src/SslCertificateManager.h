#pragma once

#include "SslCertificate.h"

#include <QObject>

class Engine;

// Decides which certificate the listening port presents: the one of the
// command line for the whole run; otherwise the administrators' own when
// their TLS options ask for it and it loads; otherwise a self-signed one
// made once and kept in the database, so clients see the same certificate
// across restarts. Main thread only.
class SslCertificateManager : public QObject
{
    Q_OBJECT

public:
    // Null after construction only when no certificate could be had at all;
    // the program must not start then.
    SslCertificateManager(const SslCertificate &fromCommandLine, Engine *engine, QObject *parent);

    const SslCertificate &sslCertificate() const { return m_current; }

    // Re-reads the administrators' options; a different certificate is
    // taken and announced. A failure keeps the current one.
    void refreshSslCertificate();
    // The stored self-signed certificate, made and stored when there is
    // none or it does not load; null (logged) when none can be made.
    SslCertificate getOrCreateSelfSignedSslCertificate();
    SslCertificate recreateSelfSignedSslCertificate();

signals:
    void changed();

private:
    Engine *m_engine;
    SslCertificate m_current;
};
