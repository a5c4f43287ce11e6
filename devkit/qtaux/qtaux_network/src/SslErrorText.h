#pragma once

#include <QList>
#include <QSslError>
#include <QString>

// The enumerator name Qt declares for the code, or its decimal number.
QString sslErrorCodeName(QSslError::SslError error);
// QSslError[error=<code name>, errorString=<text>]
QString sslErrorToString(const QSslError &error);
// {<error>, <error>}
QString sslErrorsToString(const QList<QSslError> &errors);
