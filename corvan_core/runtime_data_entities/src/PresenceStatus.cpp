/*
 * Maps presence values to names and integers back to presence values through one table, so a
 * status missing there is unknown in both directions.
 */
#include "PresenceStatus.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<PresenceStatus::Value> PresenceStatusNames[] = {
    {PresenceStatus::Undefined, "Undefined"},
    {PresenceStatus::Offline, "Offline"},
    {PresenceStatus::Available, "Available"},
    {PresenceStatus::Away, "Away"},
    {PresenceStatus::BusyWorking, "BusyWorking"},
    {PresenceStatus::Sleeping, "Sleeping"},
    {PresenceStatus::BusyMeeting, "BusyMeeting"},
};
static_assert(EnumNames::isAscending(PresenceStatusNames));

} // namespace

PresenceStatus PresenceStatus::fromInt(int value)
{
    // The integer is looked up before any narrowing: cast to qint8 first, 258 would turn into 2,
    // Available. The value 0 has a row and gives Undefined without a log entry, while 4 is logged.
    if (const auto *entry = EnumNames::find(PresenceStatusNames, value))
        return entry->value;
    qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

QString PresenceStatus::name() const
{
    if (const auto *entry = EnumNames::find(PresenceStatusNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unhandled case:" << toInt();
    // Gives digits, such as "4" for a value cast into the enum.
    return QString::number(m_value);
}
