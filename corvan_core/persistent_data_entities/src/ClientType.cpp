/*
 * Turns integers into client types and client types into names through one table, with Unknown as
 * both a regular entry and the fallback.
 */
#include "ClientType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<ClientType::Value> ClientTypeNames[] = {
    {ClientType::Unknown, "Unknown"},
    {ClientType::Windows, "Windows"},
    {ClientType::MacOS, "MacOS"},
    {ClientType::LinuxDesktop, "LinuxDesktop"},
    {ClientType::Android, "Android"},
    {ClientType::iOS, "iOS"},
    {ClientType::Web, "Web"},
};
static_assert(EnumNames::isAscending(ClientTypeNames));

} // namespace

ClientType ClientType::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(ClientTypeNames, value))
        return entry->value;
    qCritical() << "Unexpected intValue:" << value;
    // 0 has a row and gives Unknown without a log line, while 7 has none and gives Unknown with
    // one.
    return Unknown;
}

QString ClientType::name() const
{
    if (const auto *entry = EnumNames::find(ClientTypeNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << toInt();
    return QString::number(m_value);
}
