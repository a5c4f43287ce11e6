#pragma once

#include "SmtpClientError.h"

#include <QAbstractSocket>

// Why a connection to the SMTP server ended; the null value means no failure.
class SmtpSocketError
{
public:
    enum Kind : qint32 {
        None = 0,
        Network = 1,        // worth another attempt
        Encryption = 2,     // TLS failed, or the server cannot encrypt a session that must be
        Server = 3,         // the server answered the session set-up unexpectedly
        Authentication = 4, // the server refused the credentials
        Unexpected = 5,     // any other socket failure, such as an unknown host
    };

    SmtpSocketError() = default;
    explicit SmtpSocketError(Kind kind);

    static SmtpSocketError fromSocketError(QAbstractSocket::SocketError error);

    bool isRecoverable() const;
    SmtpClientError toSmtpClientError() const;

    bool m_isNull = true;
    Kind m_value = None;
};
