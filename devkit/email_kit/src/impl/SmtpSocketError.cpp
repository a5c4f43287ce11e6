/*
 * Sorts Qt socket errors into a few kinds, from which the caller learns whether to try again and
 * which SmtpClientError to report.
 */
#include "SmtpSocketError.h"

// Clears m_isNull for any kind, so SmtpSocketError(None) is not null, yet converts to NoError like
// the null value.
SmtpSocketError::SmtpSocketError(Kind kind)
    : m_isNull(false)
    , m_value(kind)
{
}

SmtpSocketError SmtpSocketError::fromSocketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    // Gives the null value, which isRecoverable() accepts and toSmtpClientError() turns into
    // NoError.
    case QAbstractSocket::UnknownSocketError:
        return SmtpSocketError();
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::OperationError:
    case QAbstractSocket::TemporaryError:
        return SmtpSocketError(Network);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return SmtpSocketError(Encryption);
    // HostNotFoundError, for one, ends here: it is not recoverable and is reported as
    // InconsistentStateError.
    default:
        return SmtpSocketError(Unexpected);
    }
}

bool SmtpSocketError::isRecoverable() const
{
    return m_value == None || m_value == Network;
}

SmtpClientError SmtpSocketError::toSmtpClientError() const
{
    switch (m_value) {
    case None:
        return SmtpClientError(SmtpClientError::NoError);
    case Network:
    case Encryption:
        return SmtpClientError(SmtpClientError::ConnectionError);
    case Server:
        return SmtpClientError(SmtpClientError::SmtpServerError);
    case Authentication:
        return SmtpClientError(SmtpClientError::AuthError);
    case Unexpected:
        // Leaves the switch for the return below, which also catches a value outside the enum.
        break;
    }
    return SmtpClientError(SmtpClientError::InconsistentStateError);
}
