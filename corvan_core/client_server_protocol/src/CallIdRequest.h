#pragma once

#include "client_server_protocol/Request.h"

#include "ArgReader.h"

#include <QByteArray>
#include <QDebug>

namespace client_server_protocol {

// The shape of the two requests that name a call by its id alone:
// AcceptCallRequest and EndCallRequest. Only clients build them; the
// server decodes them.
template<typename Derived, NetworkMessageType::Value Type>
class CallIdRequest : public Request
{
public:
    CallIdRequest() : Request(Type) {}

    // Arguments: Int32 requestId, ByteArray callId; later ones are ignored.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const QByteArray callId = reader.readByteArray();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(requestId, callId);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt32(requestId());
        args.appendByteArray(m_callId);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder = debugTextBuilder();
        builder.addHex(QStringLiteral("m_callId"), m_callId);
        return builder.toString();
    }

    const QByteArray &callId() const { return m_callId; }

private:
    // Reached by fromArgs alone, also through the classes' inherited
    // constructors.
    CallIdRequest(qint32 requestId, const QByteArray &callId)
        : Request(Type, requestId)
        , m_callId(callId)
    {
    }

    QByteArray m_callId;
};

} // namespace client_server_protocol
