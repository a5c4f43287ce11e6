/*
 * Turns an error value into a name for logs, a sentence for people and a QDebug form built on the
 * name. Both switches must gain a case when Value gains one.
 */
#include "SmtpClientError.h"

QString SmtpClientError::name() const
{
    switch (m_value) {
    case NoError:
        return QStringLiteral("NoError");
    case ConnectionError:
        return QStringLiteral("ConnectionError");
    case AuthError:
        return QStringLiteral("AuthError");
    case SmtpServerError:
        return QStringLiteral("SmtpServerError");
    case InconsistentStateError:
        return QStringLiteral("InconsistentStateError");
    }
    // Reached because the constructor accepts any qint32: SmtpClientError(7) logs the 7 and yields
    // "Unknown(7)".
    qCritical() << "Unexpected SmtpClientError::m_value:" << m_value;
    return QStringLiteral("Unknown(%1)").arg(m_value);
}

QString SmtpClientError::description() const
{
    switch (m_value) {
    case NoError:
        return QString();
    case ConnectionError:
        return QStringLiteral("Connection to SMTP server failed");
    case AuthError:
        return QStringLiteral("Authentication to SMTP server failed");
    case SmtpServerError:
        return QStringLiteral("SMTP server internal error occurred");
    case InconsistentStateError:
        return QStringLiteral("Inconsistent state error");
    }
    return QStringLiteral("Unhandled case: ") + QString::number(m_value);
}

QDebug operator<<(QDebug debug, const SmtpClientError &error)
{
    // Gives the caller's stream its own quoting and spacing back on return; without noquote the
    // name would appear in quotation marks.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "SmtpClientError::" << error.name();
    return debug;
}
