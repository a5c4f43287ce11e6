#pragma once

#include "client_server_protocol/Response.h"

#include "ArgReader.h"

#include <QDebug>

namespace client_server_protocol {

// The shape of every response that carries nothing but its request id and
// its error, which is on the wire. Such a class is defined in its request's
// header and is one line:
//   class LogoutResponse final : public ErrorOnlyResponse<LogoutResponse,
//       NetworkMessageType::LogoutResponse> { public: using ErrorOnlyResponse::ErrorOnlyResponse; };
template<typename Derived, NetworkMessageType::Value Type>
class ErrorOnlyResponse : public Response
{
public:
    ErrorOnlyResponse() : Response(Type) {}
    // The answer, NoError on success, and the error reply to a refusal.
    ErrorOnlyResponse(qint32 requestId, const ResponseError &error) : Response(Type, requestId, error) {}

    // Arguments: Int32 requestId, ByteArray error; later ones are ignored.
    // Malformed error bytes read as NoError (logged by ResponseError).
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const QByteArray error = reader.readByteArray();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId, ResponseError::fromByteArray(error));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendByteArray(error().toByteArray());
        return args;
    }

    QString toString() const override { return debugTextBuilder().toString(); }
};

} // namespace client_server_protocol
