/*
 * Builds, parses, writes and prints an error report whose only argument is one String, the
 * explanation. An empty explanation is still a valid event, since null is a separate flag set by
 * the default constructor.
 */
#include "server_control_protocol/ServerErrorEvent.h"

#include "ArgReader.h"

#include <QDebug>

namespace corvan_server_control_protocol {

ServerErrorEvent::ServerErrorEvent()
    : NetworkMessage(NetworkMessageType::ServerErrorEvent, true)
{
}

ServerErrorEvent::ServerErrorEvent(const QString &explanation)
    : NetworkMessage(NetworkMessageType::ServerErrorEvent, false)
    , m_explanation(explanation)
{
}

ServerErrorEvent::~ServerErrorEvent() = default;

ServerErrorEvent ServerErrorEvent::fromArgs(const ArgList &args)
{
    ArgReader reader(args);
    const QString explanation = reader.readString();
    // Fails for a missing first item or one of another type, such as a ByteArray; further items
    // are ignored.
    if (reader.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // Null is how decode() learns of the refusal.
        return ServerErrorEvent();
    }
    return ServerErrorEvent(explanation);
}

ArgList ServerErrorEvent::toArgs() const
{
    ArgList args;
    args.appendString(m_explanation);
    return args;
}

QString ServerErrorEvent::toString() const
{
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    return type().name() + QStringLiteral("[m_explanation=") + m_explanation + QLatin1Char(']');
}

} // namespace corvan_server_control_protocol
