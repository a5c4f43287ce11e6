/*
 * Maps type numbers to known types and to their names through one table. Numbers from the wire and
 * stored values go through the same lookup, so a type that lacks a table row is turned into
 * Unknown on arrival and has no printable name.
 */
#include "server_control_protocol/NetworkMessageType.h"

#include <QDebug>

namespace corvan_server_control_protocol {

namespace {

struct Entry
{
    NetworkMessageType::Value value;
    const char *name;
};

// Each new enumerator needs a row here. Unknown has one too, so the number 0 is accepted without a
// log line.
constexpr Entry Names[] = {
    {NetworkMessageType::Unknown, "Unknown"},
    {NetworkMessageType::ServerErrorEvent, "ServerErrorEvent"},
    {NetworkMessageType::PingRequest, "PingRequest"},
    {NetworkMessageType::PingResponse, "PingResponse"},
    {NetworkMessageType::ServerInitialInfoRequest, "ServerInitialInfoRequest"},
    {NetworkMessageType::ServerInitialInfoResponse, "ServerInitialInfoResponse"},
    {NetworkMessageType::CreateOrUpdateAdminAccountCommand, "CreateOrUpdateAdminAccountCommand"},
};

const Entry *find(qint16 number)
{
    for (const Entry &entry : Names) {
        if (entry.value == number)
            return &entry;
    }
    // Null means the number is not in the table; both callers log that.
    return nullptr;
}

} // namespace

NetworkMessageType NetworkMessageType::fromInt16Value(qint16 value)
{
    if (const Entry *entry = find(value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return Unknown;
}

QString NetworkMessageType::name() const
{
    if (const Entry *entry = find(m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << toInt();
    // Falls back to the bare number, so the caller still gets some text.
    return QString::number(m_value);
}

} // namespace corvan_server_control_protocol
