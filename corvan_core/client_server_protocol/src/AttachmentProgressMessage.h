#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "ArgReader.h"

#include <QDebug>

namespace client_server_protocol {

// The shape of the two progress messages of an attachment's file: bytes
// uploaded or hashed by the server (an event) and bytes hashed by the
// client (a broadcast, relayed as received). They differ in type and name
// alone.
template<typename Derived, NetworkMessageType::Value Type>
class AttachmentProgressMessage : public NetworkMessage
{
public:
    AttachmentProgressMessage() : NetworkMessage(Type, true) {}

    // Arguments: Int64 attachmentId, Int64 numberOfBytesDone.
    static Derived fromArgs(const ArgList &args)
    {
        ArgReader reader(args);
        const qint64 attachmentId = reader.readInt64();
        const qint64 numberOfBytesDone = reader.readInt64();
        if (reader.hasError()) {
            qCritical() << "Wrong args:" << args.toString();
            return Derived();
        }
        return Derived(attachmentId, numberOfBytesDone);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.appendInt64(m_attachmentId);
        args.appendInt64(m_numberOfBytesDone);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder = debugTextBuilder();
        builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
        builder.add(QStringLiteral("m_numberOfBytesDone"), QString::number(m_numberOfBytesDone));
        return builder.toString();
    }

    qint64 attachmentId() const { return m_attachmentId; }
    qint64 numberOfBytesDone() const { return m_numberOfBytesDone; }

protected:
    // Public in the event, which the server builds; the broadcast inherits
    // it as it is, reachable from fromArgs alone.
    AttachmentProgressMessage(qint64 attachmentId, qint64 numberOfBytesDone)
        : NetworkMessage(Type, false)
        , m_attachmentId(attachmentId)
        , m_numberOfBytesDone(numberOfBytesDone)
    {
    }

private:
    qint64 m_attachmentId = 0;
    qint64 m_numberOfBytesDone = 0;
};

} // namespace client_server_protocol
