#pragma once

#include "client_server_protocol/Request.h"

#include "ArgReader.h"

#include <QDebug>

namespace client_server_protocol {

// The shape of every request that carries nothing but its request id. A
// class of that shape is one line:
//   class ServerHealthRequest final : public IdOnlyRequest<ServerHealthRequest,
//       NetworkMessageType::ServerHealthRequest> { public: using IdOnlyRequest::IdOnlyRequest; };
template<typename Derived, NetworkMessageType::Value Type>
class IdOnlyRequest : public Request
{
public:
    IdOnlyRequest() : Request(Type) {}
    explicit IdOnlyRequest(qint32 requestId) : Request(Type, requestId) {}

    // Arguments: Int32 requestId; later ones are ignored.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        return args;
    }

    QString toString() const override { return debugTextBuilder().toString(); }
};

} // namespace client_server_protocol
