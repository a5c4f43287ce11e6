/*
 * Carries a mail's outcome as a bare integer that starts as NoError, so numbers outside the enum
 * can be held and compared too.
 */
#pragma once

#include <QDebug>
#include <QMetaType>
#include <QString>

// How one mail ended.
class SmtpClientError
{
public:
    enum Value : qint32 {
        NoError = 0,
        ConnectionError = 1,
        AuthError = 2,
        SmtpServerError = 3,
        InconsistentStateError = 4,
    };

    SmtpClientError() = default;
    explicit SmtpClientError(qint32 value)
        : m_value(value)
    {
    }

    QString name() const;
    // The text shown to an administrator; empty for NoError.
    QString description() const;

    bool operator==(const SmtpClientError &other) const { return m_value == other.m_value; }

    qint32 m_value = NoError;
};

// Lets the type travel in a QVariant and, once registered at run time, as a queued signal
// argument.
Q_DECLARE_METATYPE(SmtpClientError)

QDebug operator<<(QDebug debug, const SmtpClientError &error);
