/*
 * Encodes the error part of a response as a small nested argument list and decodes it again.
 * Success is encoded as no bytes at all, so an empty array and NoError stand for each other in
 * both directions.
 */
#include "client_server_protocol/ResponseError.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "ToStringBuilder.h"

#include <QDebug>

namespace client_server_protocol {

ResponseError::ResponseError(const QString &errorText)
    : ResponseError(ResponseErrorCode::CommonError, errorText)
{
}

ResponseError::ResponseError(ResponseErrorCode errorCode, const QString &errorText)
    : m_errorCode(errorCode)
    , m_errorText(errorText)
{
}

QByteArray ResponseError::toByteArray() const
{
    // The code alone decides: a text stored together with NoError is dropped and does not come
    // back from fromByteArray().
    if (m_errorCode == ResponseErrorCode::NoError)
        return QByteArray();
    ArgList args;
    args.appendInt8(m_errorCode.value());
    args.appendString(m_errorText);
    return args.bytes();
}

ResponseError ResponseError::fromByteArray(const QByteArray &serializedResponseError)
{
    if (serializedResponseError.isEmpty())
        return ResponseError();
    ArgList args;
    if (!ArgList::fromByteArray(serializedResponseError, &args)) {
        qCritical() << "Invalid serializedResponseError";
        return ResponseError();
    }
    ArgReader reader(args);
    // Code first, then text, as toByteArray() appends them.
    const qint8 code = reader.readInt8();
    const QString text = reader.readString();
    if (reader.hasError()) {
        qCritical() << QStringLiteral("Wrong args; it=") + reader.toString();
        return ResponseError();
    }
    // An unknown code keeps its text: code 9 with "full" becomes CommonError with "full".
    return ResponseError(ResponseErrorCode::fromInt(code), text);
}

QString ResponseError::toString() const
{
    ToStringBuilder builder(QStringLiteral("ResponseError"));
    builder.add(QStringLiteral("m_errorCode.name()"), m_errorCode.name());
    builder.add(QStringLiteral("m_errorText"), m_errorText);
    return builder.toString();
}

} // namespace client_server_protocol
