#pragma once

#include "client_server_protocol/ResponseErrorCode.h"

#include <QByteArray>
#include <QString>

namespace client_server_protocol {

// The error part of a response: NoError when the request succeeded.
class ResponseError
{
public:
    ResponseError() = default;
    // A refusal or failure told by its text: CommonError.
    explicit ResponseError(const QString &errorText);
    ResponseError(ResponseErrorCode errorCode, const QString &errorText);

    ResponseErrorCode errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

    // Empty for NoError, whatever the text; else an ArgList [Int8, String].
    QByteArray toByteArray() const;
    // Empty or malformed bytes give NoError (malformed ones are logged), so
    // a bad error part never makes its response unreadable.
    static ResponseError fromByteArray(const QByteArray &serializedResponseError);

    QString toString() const;

    friend bool operator==(const ResponseError &, const ResponseError &) = default;

private:
    ResponseErrorCode m_errorCode = ResponseErrorCode::NoError;
    QString m_errorText;
};

} // namespace client_server_protocol
