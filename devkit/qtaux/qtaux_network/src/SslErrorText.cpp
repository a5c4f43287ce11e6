/*
 * Builds one-line texts for TLS errors, each function using the one before it; an empty list gives
 * {}.
 */
#include "SslErrorText.h"

#include <QMetaEnum>
#include <QStringList>

QString sslErrorCodeName(QSslError::SslError error)
{
    // valueToKey() returns null for a value the enum does not declare, which then appears as its
    // number.
    const char *name = QMetaEnum::fromType<QSslError::SslError>().valueToKey(int(error));
    return name ? QString::fromLatin1(name) : QString::number(int(error));
}

QString sslErrorToString(const QSslError &error)
{
    return "QSslError[error=" + sslErrorCodeName(error.error()) + ", errorString=" + error.errorString() + "]";
}

QString sslErrorsToString(const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts << sslErrorToString(error);
    return "{" + texts.join(", ") + "}";
}
